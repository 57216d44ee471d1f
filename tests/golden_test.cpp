// The sample post-processors on the sample pictures, compared byte for byte with
// programs that were checked line by line when they were recorded. Set
// PELK_UPDATE_GOLDEN=1 to record them anew (and read the differences before committing).

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "testing/temp_folder.h"

namespace pelk {
namespace {

const std::filesystem::path Source = PELK_SOURCE_DIR;

struct GoldenCase {
  const char* Golden;          // file in tests/golden/, also the program's name
  const char* PostProcessor;   // in examples/
  const char* Picture;         // in examples/
  const char* Options;         // further options of pelk-gen
};

const GoldenCase Cases[] = {
    {"logo.nc", "iso-numbered.pkp", "pelk-logo.bmp", ""},
    {"dots.gcode", "hobby.pkp", "dots.bmp", "--join no --dwell on --free-text-1 'dots, 30 %'"},
    {"logo.tap", "program-number.pkp", "pelk-logo.bmp",
     "--zero-point centre --direction alternating --row-repeat on --row-repeat-offset 0.25 "
     "--apply-shift on --shift 0.1 --machine white --pitch-y 0.3"},
    {"dots-upper-right.nc", "iso-numbered.pkp", "dots.bmp",
     "--zero-point upper-right --direction right-to-left --pitch 0.1 --spindle M04 --coolant M08"},
};

TEST(GoldenProgramTest, SamplesGiveTheRecordedPrograms) {
  const bool update = std::getenv("PELK_UPDATE_GOLDEN") != nullptr;
  for (const GoldenCase& c : Cases) {
    SCOPED_TRACE(c.Golden);
    TempFolder folder;
    const std::filesystem::path program = folder.Path() / c.Golden;
    const std::string command = std::string("'") + PELK_GEN_PATH + "' --picture '" +
                                (Source / "examples" / c.Picture).string() + "' --post-processor '" +
                                (Source / "examples" / c.PostProcessor).string() + "' --settings '" +
                                (Source / "examples/job.init").string() + "' --output '" + program.string() + "' " +
                                c.Options + " >/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    const std::filesystem::path golden = Source / "tests/golden" / c.Golden;
    if (update) WriteBinaryFile(golden, ReadBinaryFile(program));
    EXPECT_TRUE(ReadBinaryFile(program) == ReadBinaryFile(golden)) << "differs from " << golden;
  }
}

}  // namespace
}  // namespace pelk
