// A job as a value: the run's result is the job's own, whatever ran before it, but for what
// its carry hands over from the run before; and the key of a job changes with everything
// the moves are made from.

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

// Numbers its lines from 10 in tens, and shows at its end the last move's xa, ya and sl.
constexpr const char* Numbered =
    "{format\r\n[ext]txt\r\n[seq]N|10|10|\r\n}\r\n{header\r\n[n] ([pname])\r\n}\r\n"
    "{moving\r\n[n] X[xa] Y[ya]\r\n}\r\n{pgmend\r\n[n] ([xa] [ya] [sl])\r\n}\r\n";
// No "[seq]" line, and a header that shows what the run before left: n, the last move's
// xa, ya and sl, and the work area's xmin and ymin (numbers that a first run has not).
constexpr const char* Unnumbered =
    "{format\r\n[ext]txt\r\n}\r\n{header\r\n[n] ([xa] [ya] [sl]) [xmin] [ymin]\r\n}\r\n";

// Runs the job as the window does, starting from `carry`, and gives what it leaves.
RunCarry RunFrom(Job& job, const RunCarry& carry, RunResult* result = nullptr) {
  job.Carry = carry;
  RunContext run = PrepareJob(job);
  try {
    const RunResult done = RunPreparedJob(job, run, {}, {});
    if (result) *result = done;
  } catch (const std::exception&) {
    if (result) *result = {};
  }
  return CarryOf(run);
}

TEST_F(JobTest, ARunStartsFromWhatTheRunBeforeLeft) {
  Job first = JobOf({"0110", "1001"}, "first");
  first.PostProcessor = {};
  LoadPostProcessorText(Numbered, "numbered.pkp", first.PostProcessor);
  first.Parameters[Box::ZeroLowerLeft] = false;
  first.Parameters[Box::ZeroCentre] = true;
  const RunCarry left = RunFrom(first, {});
  EXPECT_EQ(ReadWholeFile("first.txt"),
            "N10 (FIRST)\r\nN20 X-0.5 Y-0.5\r\nN30 X-1 Y0\r\nN40 X0.5 Y0\r\nN50 (0.5 0 0.5)\r\n");

  // Another post-processor's header, without a "[seq]" line: the numbering goes on with
  // the step of the last, the header shows the last move before, and with no zero-point
  // box the centre stays.
  Job second = JobOf({"01"}, "second");
  second.PostProcessor = first.PostProcessor;
  LoadPostProcessorText(Unnumbered, "unnumbered.pkp", second.PostProcessor);
  ApplyFormatSection(first.PostProcessor, second.Format);  // the format settings the window kept
  second.Parameters[Box::ZeroLowerLeft] = false;
  RunResult result;
  RunFrom(second, left, &result);
  ASSERT_TRUE(result.Written);
  EXPECT_EQ(ReadWholeFile("second.txt"), "N60 (0.5 0 0.5) -0.5 -0.25\r\nN70 X-0.5 Y-0.25\r\nN80 (-0.5 -0.25 -0.5)\r\n");
  EXPECT_DOUBLE_EQ(result.Frame.Left, -0.5);

  // A job of its own starts empty: with no zero point ever chosen the offsets stay 0 and
  // the work area has no text, so the run stops at the first number it needs of it.
  Job own = JobOf({"01"}, "own");
  own.PostProcessor = first.PostProcessor;
  own.Parameters[Box::ZeroLowerLeft] = false;
  const RunCarry ownLeft = RunFrom(own, {}, &result);
  EXPECT_FALSE(result.Written);
  EXPECT_EQ(ownLeft.OffsetX, 0);
  EXPECT_EQ(ownLeft.Variables.Get(Slot::Ymin), "");
  EXPECT_EQ(ownLeft.Options.ZeroPoint, ZeroPointAt::None);
}

TEST_F(JobTest, TheProgramEndOfARunWithoutMovesTestsTheLastMoveBefore) {
  constexpr const char* EndOnly = "{format\r\n[ext]txt\r\n}\r\n{pgmend\r\nifym\r\nNEW Y\r\nM30\r\n}\r\n";
  Job sameRow = JobOf({"0110"}, "same");  // two moves on one row: the last keeps its Y
  Job newRow = JobOf({"1011"}, "new");
  Job none = JobOf({"11"}, "none");
  for (Job* job : {&sameRow, &newRow, &none}) {
    job->PostProcessor = {};
    LoadPostProcessorText(EndOnly, "end.pkp", job->PostProcessor);
  }
  struct Case { const char* Name; Job* Before; const char* Program; };
  for (Case c : {Case{"first", nullptr, "NEW Y\r\nM30\r\n"}, Case{"after the same Y", &sameRow, "M30\r\n"},
                 Case{"after a new Y", &newRow, "NEW Y\r\nM30\r\n"}}) {
    SCOPED_TRACE(c.Name);
    RunFrom(none, c.Before ? RunFrom(*c.Before, {}) : RunCarry{});
    EXPECT_EQ(ReadWholeFile("none.txt"), c.Program);
  }
}

TEST_F(JobTest, AlternatingRowsStartLeftToRightInEveryRun) {
  // One row: the run ends on its way back, and the next run starts left to right again.
  Job job = JobOf({"010"}, "alternating");
  job.Parameters[Box::LeftToRight] = false;
  job.Parameters[Box::Alternating] = true;
  job.Parameters[Box::JoinAdjacent] = false;
  job.Parameters[Box::SinglePoints] = true;
  const RunCarry left = RunFrom(job, {});
  const std::string first = ReadWholeFile("alternating.txt");
  EXPECT_EQ(first, "start\r\nY0\r\nX0\r\nX1\r\ndone\r\n");
  RunFrom(job, left);
  EXPECT_EQ(ReadWholeFile("alternating.txt"), first);
}

TEST_F(JobTest, ARunThatFailsLeavesWhatItHadDone) {
  Job failing = JobOf({"0110"}, "failing");
  failing.PostProcessor = {};
  LoadPostProcessorText(Numbered, "numbered.pkp", failing.PostProcessor);
  failing.Parameters[Box::Shift] = true;
  failing.Parameters[Field::Shift] = "x";  // no number: the first move stops the run
  failing.Parameters[Field::Tool] = "7";
  RunResult result;
  const RunCarry left = RunFrom(failing, {}, &result);
  EXPECT_FALSE(result.Written);
  EXPECT_EQ(left.Variables.Get(Slot::N), "20");  // the header's number was written
  EXPECT_EQ(left.Variables.Get(Slot::Tnum), "7");
  EXPECT_EQ(left.Variables.Get(Slot::Xmax), "2");
  EXPECT_EQ(left.Options.ZeroPoint, ZeroPointAt::LowerLeft);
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
  // The carry, where the boxes leave the moves to it.
  EXPECT_FALSE(changed([](Job& j) { j.Carry.Options.ZeroPoint = ZeroPointAt::Centre; }));
  EXPECT_FALSE(changed([](Job& j) { j.Carry.Variables.Set(Slot::Xa, "3"); }));
  EXPECT_TRUE(changed([](Job& j) {
    j.Parameters[Box::ZeroLowerLeft] = false;
    j.Carry.Options.ZeroPoint = ZeroPointAt::Centre;
  }));
  const auto unchecked = [&](auto&& change) {
    Job without = job;
    without.Parameters[Box::ZeroLowerLeft] = false;
    const std::string before = JobKey(without);
    change(without);
    return JobKey(without) != before;
  };
  EXPECT_TRUE(unchecked([](Job& j) { j.Carry.OffsetX = -2; }));
  EXPECT_TRUE(unchecked([](Job& j) { j.Carry.Variables.Set(Slot::Ymin, "-1"); }));
  EXPECT_FALSE(unchecked([](Job& j) { j.Carry.Variables.Set(Slot::Sl, "1"); }));
  // The picture written anew, one pixel more.
  WriteBinaryFile("key.bmp", BuildBmp(OneBitBmp({"0101"})));
  EXPECT_NE(JobKey(job), key);
}

}  // namespace
}  // namespace pelk
