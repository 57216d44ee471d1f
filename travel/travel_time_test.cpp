#include "travel/travel_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <cstring>
#include <vector>

#include "model/errors.h"
#include "model/job_model.h"
#include "moves/time_estimate.h"
#include "testing/state_reset.h"

namespace pelk {
namespace {

TEST(AxisTravelTimeTest, TriangleWhenTooShortToReachTheSpeedTrapezoidOtherwise) {
  const AxisLimits axis{10, 100};  // reaches its speed after 0.5 units, so 1 unit is the border
  const struct {
    double distance;
    double seconds;
  } cases[] = {
      {0, 0},
      {0.25, 2 * std::sqrt(0.25 / 100)},  // 0.1: triangle
      {1, 0.2},                           // both profiles meet: 2 sqrt(1/100) = 1/10 + 10/100
      {-1, 0.2},                          // the direction does not matter
      {3, 0.4},                           // 3/10 cruising + 10/100 for the two ramps
  };
  for (const auto& c : cases) EXPECT_NEAR(AxisTravelTime(c.distance, axis), c.seconds, 1e-12) << c.distance;
}

TEST(AxisTravelTimeTest, NoSpeedOrAccelerationNeverArrives) {
  for (const AxisLimits axis : {AxisLimits{0, 100}, AxisLimits{10, 0}, AxisLimits{-1, 100}}) {
    EXPECT_EQ(AxisTravelTime(1, axis), std::numeric_limits<double>::infinity());
    EXPECT_EQ(AxisTravelTime(0, axis), 0);
  }
}

class TravelClockTest : public ::testing::Test {
 protected:
  void PrepareTimeModel() { Timing = pelk::PrepareTimeModel(Params, Options); }
  long double MoveTime(double d) const { return pelk::MoveTime(d, Timing); }
  TravelModel PrepareTravelModel() const { return pelk::PrepareTravelModel(Params); }
  ParameterTexts Params;
  JobOptions Options;
  TimeModel Timing;
  void SetUp() override {
    UseDefaultTimeParameters(Params);
    PrepareTimeModel();
    cycle_ = static_cast<double>(MoveTime(0));  // one Z cycle: 2 sqrt(3 / 200)
  }
  double cycle_ = 0;
};

TEST_F(TravelClockTest, AThreeDotJobWorkedByHand) {
  TravelModel model;
  model.X = model.Y = {10, 100};
  TravelClock clock(model);
  clock.UseTimeModel(Timing);
  clock.AddMove(0, 0, 0);     // the first move: its Z cycle only
  clock.AddMove(3, 0, 3);     // X 3: 0.4 s
  clock.AddMove(3, 0.25, 3);  // Y 0.25: 0.1 s
  EXPECT_NEAR(static_cast<double>(clock.TravelTime()), 0.5, 1e-12);
  EXPECT_NEAR(static_cast<double>(clock.Total()), 0.5 + 3 * cycle_, 1e-12);
  EXPECT_NEAR(clock.TravelLength(), 3.25, 1e-12);
  EXPECT_EQ(clock.Moves(), 3);
}

TEST_F(TravelClockTest, ADiagonalTakesAsLongAsItsSlowerAxisAndTheMultiplierScalesIt) {
  TravelModel model;
  model.X = {10, 100};
  model.Y = {5, 100};  // Y needs 3/5 + 5/100 = 0.65 s for 3 units, X only 0.4
  model.FactorXY = 2;
  TravelClock clock(model);
  clock.UseTimeModel(Timing);
  clock.AddMove(1, 1, 1);
  clock.AddMove(4, 4, 4);
  EXPECT_NEAR(static_cast<double>(clock.TravelTime()), 2 * 0.65, 1e-12);
}

TEST_F(TravelClockTest, AStrokeCostsItsLengthAtTheFeedAndEndsWhereItEnds) {
  TravelModel model;
  model.X = model.Y = {10, 100};
  TravelClock clock(model);
  clock.UseTimeModel(Timing);
  clock.AddMove(0, 0, 0);
  clock.AddMove(2, 0, 0);  // machined right to left: the travel goes to its start, X 2: 0.3 s
  clock.AddMove(0, 0, 0);  // it ended at 0: no travel
  const double stroke = static_cast<double>(MoveTime(2)) - cycle_;
  EXPECT_NEAR(static_cast<double>(clock.TravelTime()), 0.3, 1e-12);
  EXPECT_NEAR(static_cast<double>(clock.Total()), 0.3 + stroke + 3 * cycle_, 1e-12);
}

TEST_F(TravelClockTest, PointsToldAtOnceAddUpAsOneByOneToTheLastBit) {
  // Columns whose X repeat a gap, lie at the same X, or are no number; each job's passes
  // go either way, at the Y the tool stands at, at a new one, or at a Y that is no number.
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  const double columnX[] = {0, 0.5, 1, 1, 2.5, 0.1, 3, 3.3, 4, 4.5};
  const double withNonFinite[] = {0, 0.5, 1, inf, 2.5, -inf, 3, nan, 4, 4.5};
  const std::uint16_t stretches[] = {0, 4, 6, 6, 8, 9};
  struct Pass {
    std::size_t Count;
    double Y;
  };
  const struct {
    const double* ColumnX;
    std::vector<Pass> Passes;
  } jobs[] = {
      {columnX, {{3, 0}, {3, 0.5}, {2, 0.5}, {3, 1}, {1, 1.5}}},
      {withNonFinite, {{3, 0}, {3, 0.5}}},
      {columnX, {{3, 0}, {3, nan}}},
      {columnX, {{3, inf}, {2, inf}}},
  };
  const auto sameBits = [](long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; };
  TravelModel model;
  model.X = model.Y = {10, 100};
  for (const auto& job : jobs) {
    for (const bool leftToRight : {true, false}) {
      SCOPED_TRACE(testing::Message() << "job " << (&job - jobs) << (leftToRight ? ", left to right" : ", right to left"));
      TravelClock atOnce(model), oneByOne(model);
      atOnce.UseTimeModel(Timing);
      oneByOne.UseTimeModel(Timing);
      for (const Pass& pass : job.Passes) {
        const double firstX = job.ColumnX[stretches[leftToRight ? 0 : 2 * pass.Count - 1]];
        atOnce.AddMove(firstX, pass.Y, firstX);
        oneByOne.AddMove(firstX, pass.Y, firstX);
        const PointsAtY points{stretches, pass.Count, leftToRight, pass.Y, job.ColumnX, 0, nullptr};
        atOnce.AddPoints(points);
        points.ForEach([&](double x) { oneByOne.AddMove(x, pass.Y, x); });
      }
      EXPECT_EQ(atOnce.Moves(), oneByOne.Moves());
      EXPECT_TRUE(sameBits(atOnce.Total(), oneByOne.Total())) << atOnce.Total() << " " << oneByOne.Total();
      EXPECT_TRUE(sameBits(atOnce.TravelTime(), oneByOne.TravelTime()));
      const double a = atOnce.TravelLength(), b = oneByOne.TravelLength();
      EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    }
  }
}

TEST_F(TravelClockTest, TheModelComesFromTheFields) {
  Params.RapidXText = "5000";
  Params.RapidYText = "4000";
  Params.AccelYText = "150";
  Params.TimeFactorXYText = "1.25";
  const TravelModel model = PrepareTravelModel();
  EXPECT_EQ(model.X.Speed, 5000);
  EXPECT_EQ(model.X.Accel, 200);
  EXPECT_EQ(model.Y.Speed, 4000);
  EXPECT_EQ(model.Y.Accel, 150);
  EXPECT_EQ(model.FactorXY, 1.25);
  Params.RapidYText = "gyors";
  EXPECT_THROW(PrepareTravelModel(), ConvertError);
}

}  // namespace
}  // namespace pelk
