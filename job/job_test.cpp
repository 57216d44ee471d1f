// A job as a value: the run's result is the job's own, whatever ran before it, and the key
// of a job changes with everything the program is made from.

#include <gtest/gtest.h>

#include "job/job.h"
#include "model/files.h"
#include "postprocessor/post_processor_file.h"
#include "testing/bmp_builder.h"
#include "testing/move_job.h"
#include "testing/temp_folder.h"

namespace pelk {
namespace {

class JobTest : public ::testing::Test {
 protected:
  void SetUp() override { Folder.Enter(); }

  // A job of the picture's rows ('0' machined) with the moves post-processor, the defaults
  // and rapid speeds and accelerations that are numbers.
  Job JobOf(const std::vector<std::string>& rows, const std::string& name) {
    WriteBinaryFile(name + ".bmp", BuildBmp(OneBitBmp(rows)));
    Job job;
    LoadPostProcessorText(MovesPostProcessor, "moves.pkp", job.PostProcessor);
    job.PicturePath = name + ".bmp";
    job.PictureName = name + ".bmp";
    job.Parameters = DefaultParameters();
    job.Parameters[Field::RapidX] = job.Parameters[Field::RapidY] = "50";
    job.Parameters[Field::AccelX] = job.Parameters[Field::AccelY] = "500";
    job.Output = name;
    return job;
  }

  TempFolder Folder;
};

TEST_F(JobTest, TheResultIsTheJobsOwnWhateverRanBefore) {
  Job wide = JobOf({"0000000000", "0111111110"}, "wide");
  wide.Parameters[Field::PitchX] = "2";
  wide.Parameters[Box::ZeroLowerLeft] = false;
  wide.Parameters[Box::ZeroCentre] = true;
  Job small = JobOf({"01", "10", "00"}, "small");
  small.Parameters[Field::PitchX] = small.Parameters[Field::PitchY] = "0.25";

  const RunResult alone = Generate(small, {}, {});
  const std::string program = ReadWholeFile("small.txt");
  const RunResult first = Generate(wide, {}, {});
  const RunResult after = Generate(small, {}, {});
  ASSERT_TRUE(alone.Written && first.Written && after.Written);

  EXPECT_EQ(first.Width, 10);
  EXPECT_EQ(first.Height, 2);
  EXPECT_DOUBLE_EQ(first.Frame.PitchX, 2);
  EXPECT_DOUBLE_EQ(first.Frame.Left, -10);  // the zero point at the centre
  EXPECT_DOUBLE_EQ(first.Frame.Right, 10);
  EXPECT_EQ(first.OutputPath, "wide.txt");

  EXPECT_EQ(after.Width, 2);
  EXPECT_EQ(after.Height, 3);
  EXPECT_DOUBLE_EQ(after.Frame.Left, 0);
  EXPECT_DOUBLE_EQ(after.Frame.Right, 0.5);
  EXPECT_DOUBLE_EQ(after.Frame.Top, 0.75);
  EXPECT_EQ(after.OutputPath, "small.txt");
  EXPECT_EQ(after.Estimate, alone.Estimate);
  ASSERT_TRUE(after.Travel && alone.Travel);
  EXPECT_EQ(after.Travel->WithTravel, alone.Travel->WithTravel);
  EXPECT_EQ(after.Travel->Moves, 3);  // the default joins the two pixels of the last row
  ASSERT_TRUE(first.Travel);
  EXPECT_EQ(first.Travel->Moves, 3);
  EXPECT_EQ(ReadWholeFile("small.txt"), program);
}

TEST_F(JobTest, TheShortestOrderIsTheJobsAndItsOutcomeComesWithTheResult) {
  Job job = JobOf({"0111111110", "1111111111", "0111111110"}, "order");
  job.Parameters[Box::JoinAdjacent] = false;
  job.Parameters[Box::SinglePoints] = true;
  const RunResult rows = Generate(job, {}, {});
  job.Order.Order = MoveOrder::Shortest;
  const RunResult shortest = Generate(job, {}, {});
  job.Order.Order = MoveOrder::Rows;
  const RunResult rowsAgain = Generate(job, {}, {});
  EXPECT_FALSE(rows.Order.Asked);
  EXPECT_TRUE(shortest.Order.Asked);
  EXPECT_EQ(shortest.Order.Moves, 4u);
  EXPECT_FALSE(rowsAgain.Order.Asked);
  EXPECT_EQ(rows.Estimate, rowsAgain.Estimate);
}

TEST_F(JobTest, WithoutNumbersForTheTravelItsTimeIsUnknownAndTheProgramWritten) {
  Job job = JobOf({"010"}, "untimed");
  job.Parameters[Field::RapidX] = "x";
  const RunResult result = Generate(job, {}, {});
  EXPECT_TRUE(result.Written);
  EXPECT_FALSE(result.Travel);
  RunOptions untimed;
  untimed.TimeTravel = false;
  EXPECT_FALSE(Generate(JobOf({"010"}, "timed"), untimed, {}).Travel);
}

TEST_F(JobTest, TheKeyChangesWithEverythingTheProgramIsMadeFrom) {
  const Job job = JobOf({"010"}, "key");
  const std::string key = JobKey(job);
  Job other = job;
  other.Output = "elsewhere";
  EXPECT_EQ(JobKey(other), key);  // the output is no part of what is made

  const auto changed = [&](auto&& change) {
    Job changedJob = job;
    change(changedJob);
    return JobKey(changedJob) != key;
  };
  EXPECT_TRUE(changed([](Job& j) { j.Order.Order = MoveOrder::Shortest; }));
  EXPECT_TRUE(changed([](Job& j) { j.Order.BudgetSeconds = 0.5; }));
  EXPECT_TRUE(changed([](Job& j) { j.Parameters[Box::Shift] = true; }));
  EXPECT_TRUE(changed([](Job& j) { j.Parameters[Field::PitchX] = "0.4"; }));
  EXPECT_TRUE(changed([](Job& j) { j.PostProcessor.Lines[2].push_back("more"); }));
  EXPECT_TRUE(changed([](Job& j) { j.DotDepths.Mode = DotDepth::Grey; }));
  EXPECT_TRUE(changed([](Job& j) { j.SingleDots = true; }));
  EXPECT_TRUE(changed([](Job& j) { j.PictureName = "other.bmp"; }));
  // The picture written anew, one pixel more.
  WriteBinaryFile("key.bmp", BuildBmp(OneBitBmp({"0101"})));
  EXPECT_NE(JobKey(job), key);
}

}  // namespace
}  // namespace pelk
