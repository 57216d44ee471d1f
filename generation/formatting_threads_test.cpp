#include "generation/formatting_threads.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "generation/move_writer.h"
#include "generation/run_context.h"
#include "model/errors.h"
#include "postprocessor/format_settings.h"
#include "postprocessor/post_processor_file.h"

namespace pelk {
namespace {

constexpr const char* PostProcessor =
    "{format\r\n[ext]nc\r\n[seq]N|10|1|\r\n[xy]x0|d3|\r\n}\r\n{header\r\n}\r\n"
    "{moving\r\nifym\r\n[n] G0 Y[ya]\r\nendym\r\n[n] G0 X[xa]\r\n[n] G1 Z-1\r\n}\r\n{pgmend\r\n}\r\n";

// The moves of a few rows, a row's points at once after its first, written by one writer.
std::string Written(int threads, int failAtWrite, std::string* error, int* writes) {
  RunContext run;
  LoadPostProcessorText(PostProcessor, "job.pkp", run.Sections);
  ReadFormatSection(run.Sections, run.Variables, run.Format);
  FormattingOptions formatting;
  formatting.BatchBytes = 700;
  std::string text;
  *writes = 0;
  error->clear();
  MoveWriter writer(
      run.Templates(), false, 64,
      [&](std::string_view bytes) {
        if (++*writes == failAtWrite) throw InOutError("the disk is full");
        text.append(bytes);
      },
      true);
  writer.FormatOnThreads(formatting, threads);
  for (std::size_t c = 0; c < 64; ++c) writer.SetX(c, 0.5 * static_cast<double>(c));
  const std::uint16_t stretches[] = {0, 9, 20, 20, 30, 63};
  try {
    for (int row = 0; row < 400; ++row) {
      writer.Write(0, 0, row, false, false);
      writer.WriteStretches(stretches, 3, true, row);
    }
    writer.Flush();
  } catch (const InOutError& e) {
    *error = e.what();
  }
  return text;
}

// The text made by the threads, in many batches, is the text one writer makes, written in
// the order of the batches; a write that fails is raised in the run's thread and nothing
// is written after it.
TEST(FormattingThreadsTest, WriteTheOneWritersTextInOrderAndHandAFailedWriteBack) {
  std::string error;
  int writes = 0;
  const std::string alone = Written(0, 0, &error, &writes);
  ASSERT_EQ(error, "");
  ASSERT_GT(alone.size(), std::size_t{100000});
  for (int threads = 1; threads <= 4; ++threads) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    EXPECT_TRUE(Written(threads, 0, &error, &writes) == alone);
    EXPECT_EQ(error, "");
    EXPECT_GT(writes, 100);  // one for each batch
    const std::string cut = Written(threads, 40, &error, &writes);
    EXPECT_EQ(error, "the disk is full");
    EXPECT_EQ(writes, 40);
    EXPECT_TRUE(cut == alone.substr(0, cut.size()));
  }
}

}  // namespace
}  // namespace pelk
