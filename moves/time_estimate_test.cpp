#include "moves/time_estimate.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/errors.h"
#include "model/job_model.h"
#include "testing/state_reset.h"

namespace pelk {
namespace {

class TimeEstimateTest : public ::testing::Test {
 protected:
  void PrepareTimeModel() { Timing = pelk::PrepareTimeModel(Params, Options); }
  long double MoveTime(double d) const { return pelk::MoveTime(d, Timing); }
  ParameterTexts Params;
  JobOptions Options;
  TimeModel Timing;
  void SetUp() override {
    Params = {};
    Options = {};
    UseDefaultTimeParameters(Params);
    Params.DwellText = "0.1";
  }
};

TEST_F(TimeEstimateTest, TheDefaultsGiveShortPlungesAndStrokes) {
  PrepareTimeModel();
  EXPECT_EQ(Timing.RampXY, 100);
  EXPECT_EQ(Timing.RampZ, 900);
  EXPECT_EQ(Timing.TravelZ, 3);
  const double cycle = 2 * std::sqrt(3.0 / 200);  // about 0.24
  EXPECT_NEAR(static_cast<double>(MoveTime(0)), cycle, 1e-12);
  EXPECT_NEAR(static_cast<double>(MoveTime(1)), 2 * std::sqrt(1.0 / 200) + cycle, 1e-12);  // about 0.39
}

TEST_F(TimeEstimateTest, LongMovesCruiseAtTheFeed) {
  Params.FeedXYText = "20";  // ramp 1
  Params.FeedZText = "2";    // Z ramp 0.01, travel 3
  PrepareTimeModel();
  const double cycle = 2 * std::sqrt(0.01 / 200) + 2 * (3 - 0.02) / 2;
  EXPECT_NEAR(static_cast<double>(MoveTime(0)), 0 + cycle, 1e-12);
  EXPECT_NEAR(static_cast<double>(MoveTime(10)), 2 * std::sqrt(1.0 / 200) + (10 - 2) / 20.0 + cycle, 1e-12);
}

TEST_F(TimeEstimateTest, TheDwellAndTheMultipliersScaleTheirParts) {
  PrepareTimeModel();
  const long double plain = Timing.CycleZ;
  Options.DwellOn = true;
  PrepareTimeModel();
  EXPECT_NEAR(static_cast<double>(Timing.CycleZ - plain), 0.18, 1e-12);
  Options.DwellOn = false;
  Params.TimeFactorXYText = "0";
  PrepareTimeModel();
  EXPECT_NEAR(static_cast<double>(MoveTime(1)), static_cast<double>(plain), 1e-12);
  Params.TimeFactorXYText = "1";
  Params.TimeFactorZText = "0";
  PrepareTimeModel();
  EXPECT_NEAR(static_cast<double>(MoveTime(1)), 2 * std::sqrt(1.0 / 200), 1e-12);
}

TEST_F(TimeEstimateTest, AnInputThatIsNoNumberStopsBeforeAnythingIsWritten) {
  Params.FeedZText = "6,0";
  EXPECT_THROW(PrepareTimeModel(), ConvertError);
  Params.FeedZText = "600";
  Options.DwellOn = true;
  Params.DwellText = "";
  EXPECT_THROW(PrepareTimeModel(), ConvertError);
}

TEST_F(TimeEstimateTest, ZeroAccelerationsOrFeedsMakeTheEstimateUnknown) {
  for (const char* which : {"AccelX", "AccelZ", "FeedXY", "FeedZ"}) {
    SCOPED_TRACE(which);
    SetUp();
    std::string& text = std::string(which) == "AccelX" ? Params.AccelXText
                        : std::string(which) == "AccelZ" ? Params.AccelZText
                        : std::string(which) == "FeedXY" ? Params.FeedXYText
                                                         : Params.FeedZText;
    text = "0";
    ASSERT_NO_THROW(PrepareTimeModel());
    const long double total = MoveTime(0) + MoveTime(2.5);
    EXPECT_FALSE(FormatEstimate(total).has_value());
  }
}

TEST(FormatDurationTest, WritesDaysHoursMinutesSeconds) {
  struct Case {
    long double Seconds;
    const char* Text;
  };
  for (Case c : {Case{0, "0:0:0:0"}, Case{3725, "0:1:2:5"}, Case{62.5L, "0:0:1:2"}, Case{63.5L, "0:0:1:4"},
                 Case{0.4L, "0:0:0:0"}, Case{90061, "1:1:1:1"}, Case{86399.6L, "1:0:0:0"},
                 Case{864000000, "10000:0:0:0"}}) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(FormatDuration(c.Seconds), c.Text);
    EXPECT_EQ(FormatEstimate(c.Seconds), c.Text);
  }
}

TEST(FormatDurationTest, MeaninglessTotalsAreUnknown) {
  for (long double total : {static_cast<long double>(INFINITY), static_cast<long double>(NAN), -1.0L, 1e30L}) {
    SCOPED_TRACE(static_cast<double>(total));
    EXPECT_FALSE(FormatEstimate(total).has_value());
  }
  EXPECT_THROW(FormatDuration(1e30L), InvalidOpError);
}

}  // namespace
}  // namespace pelk
