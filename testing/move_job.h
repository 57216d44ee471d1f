#pragma once
// A run of a small job whose moves a test listens to: a one-bit picture of rows of '0'
// (machined) and '1', a post-processor that writes each move on a line of its own, and the
// window's default fields with rapid speeds and accelerations that are numbers, in a
// folder of the test's own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "job/job.h"
#include "model/parameter_set.h"
#include "moves/move_listener.h"
#include "testing/temp_folder.h"

namespace pelk {

/// Each move on a line of its own, with whether its Y changed and its stroke ("part.txt").
extern const char* const MovesPostProcessor;

/// Every move heard, as it was told.
struct HeardMoves : MoveListener {
  std::vector<MachineMove> Moves;
  void Move(const MachineMove& move) override { Moves.push_back(move); }
};

class MoveJobTest : public ::testing::Test {
 protected:
  /// The defaults, rapid X and Y 50 and their accelerations 500.
  void SetUp() override;
  void TearDown() override;

  /// Writes the picture and runs the job of Parameters with `listener` into "part.txt";
  /// false when the run did not write its program.
  bool RunMoveJob(const std::vector<std::string>& rows, MoveListener& listener);

  TempFolder Folder;
  ParameterSet Parameters;
  OrderOptions Order;  // the order the job is run in
  RunResult Last;      // what the last RunMoveJob found
  RunContext LastRun;  // and the state it ran with
  /// The estimate's time of a move of XY length `d` with the last run's time model.
  long double MoveTime(double d) const { return pelk::MoveTime(d, LastRun.Timing); }
};

}  // namespace pelk
