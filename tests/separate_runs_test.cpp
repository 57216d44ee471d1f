// Runs in one process see nothing of each other: every job, run after all the other jobs
// of the table in the same process, writes the very program that pelk-gen writes for it in
// a process of its own.

#include <gtest/gtest.h>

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
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"the defaults", {}},
      {"shift", {"--shift", "0.3", "--apply-shift", "on", "--join", "no"}},
      {"row repeat", {"--row-repeat", "on", "--row-repeat-offset", "0.2", "--direction", "alternating"}},
      {"zero point", {"--zero-point", "centre", "--pitch-x", "0.7", "--machine", "white"}},
      {"dwell and spindle", {"--dwell", "on", "--spindle", "M04", "--coolant", "M07", "--direction", "right-to-left"}},
      {"grey depth", {"--dot-depth", "grey", "--min-depth", "0.1"}},
      {"shortest order", {"--order", "shortest", "--join", "no", "--pitch", "3"}},
  };
  return cases;
}

class SeparateRunsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Folder.Enter();
    WriteBinaryFile("logo.bmp", BuildBmp(OneBitBmp({"100101", "011011", "110000", "001110"})));
    WriteBinaryFile("iso.pkp", ReadWholeFile(std::string(PELK_SOURCE_DIR) + "/examples/iso-numbered.pkp"));
  }

  // The program is "job.nc" both ways: its name is part of it.
  static std::vector<std::string> Arguments(const Case& c) {
    std::vector<std::string> arguments = {"--picture", "logo.bmp", "--post-processor", "iso.pkp", "--output", "job"};
    arguments.insert(arguments.end(), c.Options.begin(), c.Options.end());
    return arguments;
  }

  // The job of the case as pelk-gen makes it of a one-bit picture, run in this process.
  static std::string RunHere(const Case& c) {
    const BatchOptions options = ParseCommandLine(Arguments(c));
    Job job;
    job.PicturePath = options.PicturePath;
    job.PictureName = options.PicturePath;
    LoadPostProcessor(job.PostProcessor, options.PostProcessorPath);
    job.Parameters = DefaultParameters();
    ApplyCommandLine(options, job.Parameters);
    job.DotDepths.Mode = options.GreyDepth ? DotDepth::Grey : DotDepth::Field;
    job.DotDepths.MinDepth = options.MinDepth;
    job.SingleDots = options.GreyDepth;
    job.Order = {options.ShortestOrder ? MoveOrder::Shortest : MoveOrder::Rows, options.OrderBudgetSeconds};
    job.Output = options.OutputName;
    const RunResult result = Generate(job, {}, {});
    EXPECT_TRUE(result.Written);
    return ReadWholeFile(result.OutputPath);
  }

  TempFolder Folder;
};

TEST_F(SeparateRunsTest, AJobRunAfterOtherJobsWritesWhatAProcessOfItsOwnWrites) {
  const std::vector<Case>& cases = Cases();
  for (std::size_t target = 0; target < cases.size(); ++target) {
    SCOPED_TRACE(cases[target].Name);
    const ProgramResult alone = RunProgram(PELK_GEN_PATH, Arguments(cases[target]));
    ASSERT_EQ(alone.Status, 0) << alone.Err;
    const std::string fresh = ReadWholeFile("job.nc");
    // Every other job first, each leaving what it would leave; then the job itself.
    for (std::size_t k = 1; k < cases.size(); ++k) RunHere(cases[(target + k) % cases.size()]);
    EXPECT_TRUE(RunHere(cases[target]) == fresh);
  }
}

}  // namespace
}  // namespace pelk
