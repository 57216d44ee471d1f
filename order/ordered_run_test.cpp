#include "order/ordered_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>

#include "generation/job_setup.h"
#include "generation/raster_scan.h"
#include "model/files.h"
#include "model/job_model.h"
#include "model/language_texts.h"
#include "model/parameter_set.h"
#include "model/picture_state.h"
#include "moves/time_estimate.h"
#include "postprocessor/format_settings.h"
#include "postprocessor/post_processor_file.h"
#include "testing/bmp_builder.h"
#include "testing/move_job.h"
#include "testing/state_reset.h"
#include "testing/temp_folder.h"
#include "travel/travel_time.h"

namespace pelk {
namespace {

struct Written {
  std::string Program;
  std::vector<MachineMove> Moves;
  long double Estimate = 0;
  long double WithTravel = 0;
};

class OrderedRunTest : public MoveJobTest {
 protected:
  Written Run(const std::vector<std::string>& rows, MoveOrder order) {
    Order.Order = order;
    HeardMoves heard;
    EXPECT_TRUE(RunMoveJob(rows, heard));
    Written w;
    w.Program = ReadWholeFile("part.txt");
    w.Moves = heard.Moves;
    w.Estimate = Last.Estimate;
    TravelClock clock(PrepareTravelModel(LastRun.Params));
    clock.UseTimeModel(LastRun.Timing);
    for (const MachineMove& m : heard.Moves) clock.AddMove(m.StartX, m.Y, m.EndX);
    w.WithTravel = clock.Total();
    return w;
  }

  // A move as a stretch of X at its Y, whichever end it starts at.
  static std::vector<std::tuple<double, double, double>> Stretches(const std::vector<MachineMove>& moves) {
    std::vector<std::tuple<double, double, double>> all;
    for (const MachineMove& m : moves) all.emplace_back(m.Y, std::min(m.StartX, m.EndX), std::max(m.StartX, m.EndX));
    std::sort(all.begin(), all.end());
    return all;
  }
};

TEST_F(OrderedRunTest, ThreeDotsWorkedByHand) {
  // Bottom row: columns 0 and 20 (X 0 and 10); the row above: column 0 (Y 0.5). The rows
  // order goes 0 -> 10 -> back to 0 a row up; the shortest goes up first, then across.
  const std::vector<std::string> picture = {std::string("0") + std::string(20, '1'),
                                            std::string("0") + std::string(19, '1') + "0"};
  const Written rows = Run(picture, MoveOrder::Rows);
  const Written shortest = Run(picture, MoveOrder::Shortest);
  EXPECT_EQ(shortest.Program, "start\r\nY0\r\nX0\r\nY0.5\r\nX0\r\nY0\r\nX10\r\ndone\r\n");
  EXPECT_TRUE(Last.Order.Reordered);
  // Rapid 50 and acceleration 500 reach full speed after 2.5 mm: 10 mm take 10/50 + 50/500 =
  // 0.3 s, 0.5 mm take 2 sqrt(0.5/500) = 0.0632 s; a diagonal as long as its slower axis.
  const double across = 0.3, up = 2 * std::sqrt(0.5 / 500);
  EXPECT_NEAR(Last.Order.RowsTravel, across + across, 1e-12);
  EXPECT_NEAR(Last.Order.OrderTravel, up + across, 1e-12);
  const long double cycle = MoveTime(0), step = MoveTime(0.5);
  // The estimate of the order written: a point on a new Y costs its move from the Y before
  // (the first from a Y of -1), one on the same Y its Z cycle only.
  EXPECT_NEAR(static_cast<double>(shortest.Estimate), static_cast<double>(MoveTime(std::sqrt(1.0)) + step + step),
              1e-9);
  EXPECT_NEAR(static_cast<double>(rows.Estimate), static_cast<double>(MoveTime(1) + cycle + step), 1e-9);
  EXPECT_NEAR(static_cast<double>(shortest.WithTravel), static_cast<double>(up + across + 3 * cycle), 1e-9);
  EXPECT_NEAR(static_cast<double>(rows.WithTravel), static_cast<double>(across + across + 3 * cycle), 1e-9);
}

TEST_F(OrderedRunTest, MachinesTheSameMovesNeverWithMoreTravelAndAlwaysTheSameBytes) {
  std::mt19937 random(16);
  const auto sparse = [&](int width, int height, int percent) {
    std::vector<std::string> rows(height, std::string(width, '1'));
    for (auto& row : rows) {
      for (char& pixel : row) pixel = static_cast<int>(random() % 100) < percent ? '0' : '1';
    }
    return rows;
  };
  const struct {
    const char* Name;
    std::vector<std::string> Picture;
  } jobs[] = {
      {"one dot", {"0"}},
      {"one row", {"0010110001"}},
      {"one column", {"0", "1", "0", "0", "1", "0"}},
      {"two far dots", {"0" + std::string(60, '1'), std::string(60, '1') + "0"}},
      {"dense", sparse(30, 20, 70)},
      {"sparse", sparse(60, 40, 5)},
      {"nothing", {"111", "111"}},
  };
  for (const auto& job : jobs) {
    for (int variant = 0; variant < 4; ++variant) {
      SCOPED_TRACE(std::string(job.Name) + " variant " + std::to_string(variant));
      Parameters = DefaultParameters();
      Parameters.Edits[2] = Parameters.Edits[5] = "50";
      Parameters.Edits[21] = Parameters.Edits[22] = "500";
      Parameters.Boxes[11] = variant % 2 == 1;  // joined strokes
      Parameters.Boxes[12] = variant % 2 == 0;
      if (variant >= 2) {
        Parameters.Boxes[7] = false;
        Parameters.Boxes[6] = true;   // alternating
        Parameters.Boxes[21] = true;  // every row twice
        Parameters.Edits[7] = "0.25";
        Parameters.Boxes[22] = true;  // the shift
        Parameters.Edits[8] = "0.1";
      }
      const Written rows = Run(job.Picture, MoveOrder::Rows);
      const Written shortest = Run(job.Picture, MoveOrder::Shortest);
      const OrderOutcome outcome = Last.Order;
      EXPECT_EQ(Stretches(shortest.Moves), Stretches(rows.Moves));
      EXPECT_LE(shortest.WithTravel, rows.WithTravel + 1e-9L);
      if (!outcome.Reordered) {
        EXPECT_EQ(shortest.Program, rows.Program);
      }
      EXPECT_EQ(Run(job.Picture, MoveOrder::Shortest).Program, shortest.Program);
    }
  }
}

TEST_F(OrderedRunTest, WithoutRapidSpeedsTheRowsOrderIsKeptAndSaysWhy) {
  Parameters.Edits[5] = "0";
  const std::vector<std::string> picture = {"0110", "1001"};
  const Written rows = Run(picture, MoveOrder::Rows);
  const Written shortest = Run(picture, MoveOrder::Shortest);
  EXPECT_EQ(shortest.Program, rows.Program);
  EXPECT_FALSE(Last.Order.Reordered);
  EXPECT_EQ(Last.Order.Note, Texts.MsgOrderNoTravelModel);
}

}  // namespace
}  // namespace pelk
