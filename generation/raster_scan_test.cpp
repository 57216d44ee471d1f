#include "generation/raster_scan.h"

#include <gtest/gtest.h>

#include "model/errors.h"
#include "model/job_model.h"
#include "model/picture_state.h"
#include "moves/time_estimate.h"
#include "postprocessor/format_settings.h"
#include "postprocessor/post_processor_file.h"
#include "testing/run_fixture.h"

namespace pelk {
namespace {

class SetZeroPointTest : public RunFixture {};

// Every move prints as "M xa sl ya", followed by "S" for a stroke and "Y" when its Y
// differs from the previous move's.
constexpr const char* MoveTemplate = "{moving\r\nM [xa] [sl] [ya]\r\nifsl\r\nS\r\nendsl\r\nifym\r\nY\r\n}\r\n";

class RasterScanTest : public RunFixture {
 protected:
  void SetUp() override {
    State = {};
    LoadPostProcessorText(MoveTemplate, "test.pkp");
    ReadFormatSection();
    UseDefaultTimeParameters();
    Params.HomeZText = "20";
    Params.ShiftText = "0";
    PrepareTimeModel();
    Options.ZeroPoint = ZeroPointAt::LowerLeft;
    Options.JoinAdjacent = true;
    Run.PitchX = Run.PitchY = 0.5;
    Run.Header.IndexOneDark = true;  // a bit of 1 is black, and black is machined
    // Five pixels, machined columns 1, 2 and 4.
    State.PictureWidth = 5;
    State.PictureHeight = 1;
    Run.Row[0] = 0b01101000;
  }
  std::string Scan() {
    SetZeroPoint();
    ProgramText out;
    ScanRow(out);
    return Compact(out.Text);
  }
  // The lines of a program as one line of moves separated by "; ".
  std::string Compact(const std::string& text) {
    std::string result;
    for (char c : text) {
      if (c == '\r') continue;
      result += c == '\n' ? ';' : c;
    }
    return result;
  }
};

TEST_F(RasterScanTest, JoinsNeighboursIntoStrokesInEitherDirection) {
  EXPECT_EQ(Scan(), "M 0.5 1 0;S;Y;M 2 2 0;");
  Run.ScanLeftToRight = false;
  EXPECT_EQ(Scan(), "M 2 2 0;Y;M 1 0.5 0;S;");
}

TEST_F(RasterScanTest, SeparatePointsAreMovesOfTheirOwn) {
  Options.JoinAdjacent = false;
  EXPECT_EQ(Scan(), "M 0.5 0.5 0;Y;M 1 1 0;M 2 2 0;");
}

TEST_F(RasterScanTest, TheShiftLengthensTheEndOfGreaterX) {
  Options.JoinAdjacent = false;
  Params.ShiftText = "0.2";
  EXPECT_EQ(Scan(), "M 0.5 0.7 0;S;Y;M 1 1.2 0;S;M 2 2.2 0;S;");
  Run.ScanLeftToRight = false;
  EXPECT_EQ(Scan(), "M 2.2 2 0;S;Y;M 1.2 1 0;S;M 0.7 0.5 0;S;");
}

TEST_F(RasterScanTest, AShiftThatIsNoNumberFailsAtTheFirstMove) {
  Params.ShiftText = "x";
  EXPECT_THROW(Scan(), ConvertError);
}

TEST_F(RasterScanTest, ARunEndsAtTheLastColumnScanned) {
  Run.Row[0] = 0b11111000;
  EXPECT_EQ(Scan(), "M 0 2 0;S;Y;");
}

TEST_F(RasterScanTest, SameYHoldsWithinARowAndForARepeatedPassWithoutOffset) {
  Options.JoinAdjacent = false;
  Run.Row[0] = 0b10000000;
  SetZeroPoint();
  ProgramText out;
  ScanRow(out);                 // first move of the run: a new Y
  ScanRow(out);                 // the repeated pass with offset 0: the same Y
  Run.RowIndex = 1;
  ScanRow(out);                 // the next row: a new Y again
  Run.RowRepeatOffset = 0.25L;
  ScanRow(out);
  EXPECT_EQ(Compact(out.Text), "M 0 0 0;Y;M 0 0 0;M 0 0 0.5;Y;M 0 0 0.75;Y;");
}

TEST_F(RasterScanTest, StrokeInRunRemembersAnyStroke) {
  Run.Row[0] = 0b01100000;
  Scan();
  EXPECT_TRUE(Run.Flags.StrokeInRun);
  Run.Row[0] = 0b10100000;
  Scan();
  EXPECT_FALSE(Run.Flags.StrokeMove);
  EXPECT_TRUE(Run.Flags.StrokeInRun);
}

TEST_F(RasterScanTest, TheMoveTimesAddUp) {
  Options.JoinAdjacent = false;
  Run.Row[0] = 0b11000000;
  Scan();
  // First move: from ymin - 1, a Y change of 1; second: the same Y, no length.
  EXPECT_NEAR(static_cast<double>(Run.TotalTime), static_cast<double>(MoveTime(1) + MoveTime(0)), 1e-12);
}

TEST_F(SetZeroPointTest, EveryZeroPointGivesItsWorkArea) {
  struct Case {
    ZeroPointAt ZeroPoint;
    const char* Xmin;
    const char* Ymin;
    const char* Xmax;
    const char* Ymax;
    double OffsetX, OffsetY;
  };
  // A picture of 100 x 60 pixels at pitches 0.5.
  for (Case c : {Case{ZeroPointAt::LowerLeft, "0", "0", "50", "30", 0, 0},
                 Case{ZeroPointAt::LowerRight, "-50", "0", "0", "30", -50, 0},
                 Case{ZeroPointAt::UpperRight, "-50", "-30", "0", "0", -50, -30},
                 Case{ZeroPointAt::UpperLeft, "0", "-30", "50", "0", 0, -30},
                 Case{ZeroPointAt::Centre, "-25", "-15", "25", "15", -25, -15}}) {
    SCOPED_TRACE(static_cast<int>(c.ZeroPoint));
    State = {};
    Run.PitchX = Run.PitchY = 0.5;
    State.PictureWidth = 100;
    State.PictureHeight = 60;
    Options.ZeroPoint = c.ZeroPoint;
    Params.DepthZText = "-1";
    Params.SafeZText = "2";
    Params.HomeZText = "20";
    SetZeroPoint();
    EXPECT_EQ(Variables.Get(Slot::Xmin), c.Xmin);
    EXPECT_EQ(Variables.Get(Slot::Ymin), c.Ymin);
    EXPECT_EQ(Variables.Get(Slot::Xmax), c.Xmax);
    EXPECT_EQ(Variables.Get(Slot::Ymax), c.Ymax);
    EXPECT_EQ(Variables.Get(Slot::Zmin), "-1");
    EXPECT_EQ(Variables.Get(Slot::Zmax), "20");
    EXPECT_EQ(Run.OffsetX, c.OffsetX);
    EXPECT_EQ(Run.OffsetY, c.OffsetY);
    EXPECT_EQ(Run.PreviousY, c.OffsetY - 1);
  }
}

TEST_F(SetZeroPointTest, ZmaxIsTheHigherOfHomeAndSafety) {
  Variables = {};
  Options.ZeroPoint = ZeroPointAt::LowerLeft;
  Params.DepthZText = "-1";
  Params.HomeZText = "5";
  Params.SafeZText = "10";
  SetZeroPoint();
  EXPECT_EQ(Variables.Get(Slot::Zmax), "10");
  Params.SafeZText = "x";
  EXPECT_THROW(SetZeroPoint(), ConvertError);
}

TEST_F(SetZeroPointTest, WithoutAZeroPointTheWorkAreaStays) {
  Variables = {};
  Options.ZeroPoint = ZeroPointAt::None;
  Variables.Set(Slot::Ymin, "7");
  Variables.Set(Slot::Zmax, "kept");
  SetZeroPoint();
  EXPECT_EQ(Variables.Get(Slot::Zmax), "kept");
  EXPECT_EQ(Run.PreviousY, 6);
  // In a fresh process ymin is empty, which is no number.
  Variables = {};
  EXPECT_THROW(SetZeroPoint(), ConvertError);
}

}  // namespace
}  // namespace pelk
