// Runs in one process see nothing of each other: every job, run after all the other jobs
// of the table in the same process, writes the very program that pelk-gen writes for it in
// a process of its own, or fails where pelk-gen fails.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "job/job.h"
#include "model/files.h"
#include "postprocessor/post_processor_file.h"
#include "testing/bmp_builder.h"
#include "testing/run_program.h"
#include "testing/temp_folder.h"

namespace pelk {
namespace {

struct Case {
  const char* Name;
  std::vector<std::string> Options;  // pelk-gen's options of the job
  const char* PostProcessor = "iso.pkp";
  bool Fails = false;  // a run of its own stops with an error
};

// A post-processor without a [seq] line whose header shows n: a run of its own has no
// number to show and fails; one that took the number an earlier run left would not.
constexpr const char* Unnumbered =
    "{format\r\n[ext]nc\r\n}\r\n{header\r\n([pname] [n])\r\n}\r\n"
    "{moving\r\nX[xa] Y[ya]\r\n}\r\n{pgmend\r\nM30\r\n}\r\n";

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"the defaults", {}},
      {"shift", {"--shift", "0.3", "--apply-shift", "on", "--join", "no"}},
      {"row repeat", {"--row-repeat", "on", "--row-repeat-offset", "0.2", "--direction", "alternating"}},
      {"zero point", {"--zero-point", "centre", "--pitch-x", "0.7", "--machine", "white"}},
      {"dwell and spindle", {"--dwell", "on", "--spindle", "M04", "--coolant", "M07", "--direction", "right-to-left"}},
      {"grey depth", {"--dot-depth", "grey", "--min-depth", "0.1"}},
      {"shortest order", {"--order", "shortest", "--join", "no", "--pitch", "3"}},
      {"no sequence number", {}, "unnumbered.pkp", true},
  };
  return cases;
}

class SeparateRunsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Folder.Enter();
    WriteBinaryFile("logo.bmp", BuildBmp(OneBitBmp({"100101", "011011", "110000", "001110"})));
    WriteBinaryFile("iso.pkp", ReadWholeFile(std::string(PELK_SOURCE_DIR) + "/examples/iso-numbered.pkp"));
    WriteBinaryFile("unnumbered.pkp", Unnumbered);
  }

  // The program is "job.nc" both ways: its name is part of it.
  static std::vector<std::string> Arguments(const Case& c) {
    std::vector<std::string> arguments = {"--picture", "logo.bmp", "--post-processor", c.PostProcessor,
                                          "--output", "job"};
    arguments.insert(arguments.end(), c.Options.begin(), c.Options.end());
    return arguments;
  }

  // The program of the job of the case as pelk-gen makes it of a one-bit picture, run in
  // this process; nothing when the run fails.
  static std::optional<std::string> RunHere(const Case& c) {
    const BatchOptions options = ParseCommandLine(Arguments(c));
    Job job;
    job.PicturePath = options.PicturePath;
    job.PictureName = options.PicturePath;
    LoadPostProcessor(options.PostProcessorPath, job.PostProcessor);
    job.Parameters = DefaultParameters();
    ApplyCommandLine(options, job.Parameters);
    job.DotDepths.Mode = options.GreyDepth ? DotDepth::Grey : DotDepth::Field;
    job.DotDepths.MinDepth = options.MinDepth;
    job.SingleDots = options.GreyDepth;
    job.Order = {options.ShortestOrder ? MoveOrder::Shortest : MoveOrder::Rows, options.OrderBudgetSeconds};
    job.Output = options.OutputName;
    try {
      const RunResult result = Generate(job, {}, {});
      if (result.Written) return ReadWholeFile(result.OutputPath);
    } catch (const std::exception&) {
    }
    return std::nullopt;
  }

  TempFolder Folder;
};

TEST_F(SeparateRunsTest, AJobRunAfterOtherJobsWritesWhatAProcessOfItsOwnWrites) {
  const std::vector<Case>& cases = Cases();
  for (std::size_t target = 0; target < cases.size(); ++target) {
    SCOPED_TRACE(cases[target].Name);
    std::filesystem::remove("job.nc");
    const ProgramResult alone = RunProgram(PELK_GEN_PATH, Arguments(cases[target]));
    const std::optional<std::string> fresh =
        alone.Status == 0 ? std::optional<std::string>(ReadWholeFile("job.nc")) : std::nullopt;
    ASSERT_EQ(fresh.has_value(), !cases[target].Fails) << alone.Err;
    // Every other job first, each leaving what it would leave; then the job itself.
    for (std::size_t k = 1; k < cases.size(); ++k) RunHere(cases[(target + k) % cases.size()]);
    const std::optional<std::string> here = RunHere(cases[target]);
    EXPECT_EQ(here.has_value(), fresh.has_value());
    EXPECT_TRUE(here == fresh);
  }
}

}  // namespace
}  // namespace pelk
