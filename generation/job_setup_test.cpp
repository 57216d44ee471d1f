/*
 * Tests how fields, boxes and a chosen path become a run's state. The copying tests start from a
 * cleared State, adapt DefaultParameters where needed, call CopyParametersToJob and read the
 * result through the fixture's Variables, Params and Options. The path test is a table of cases
 * and uses no run state.
 */
#include "generation/job_setup.h"

#include <gtest/gtest.h>

#include "generation/generation_run.h"
#include "model/job_model.h"
#include "testing/run_fixture.h"

namespace pelk {
namespace {

class OutputPathTest : public RunFixture {};

class JobSetupTest : public RunFixture {
 protected:
  // Clears whatever the fixture prepared, so that what a test finds was put there by its own
  // calls.
  void SetUp() override { State = {}; }
};

TEST_F(JobSetupTest, CopiesTheDefaultsIntoVariablesTextsAndOptions) {
  CopyParametersToJob(State, DefaultParameters());
  EXPECT_EQ(Variables.Get(Slot::Tnum), "1");
  EXPECT_EQ(Variables.Get(Slot::Sp), "8000");
  EXPECT_EQ(Variables.Get(Slot::F), "200");
  EXPECT_EQ(Variables.Get(Slot::Fz), "600");
  EXPECT_EQ(Variables.Get(Slot::Za), "2");
  EXPECT_EQ(Variables.Get(Slot::Zd), "-1");
  EXPECT_EQ(Variables.Get(Slot::Zh), "20");
  EXPECT_EQ(Variables.Get(Slot::Zt), "0.1");
  // This and the coolant come from the checked M3 and M9 boxes, which are applied after the
  // fields.
  EXPECT_EQ(Variables.Get(Slot::M34), "3");
  EXPECT_EQ(Variables.Get(Slot::M78), "9");
  EXPECT_EQ(Params.PitchXText, "0.5");
  EXPECT_EQ(Params.RapidZText, "3000");
  EXPECT_EQ(Params.TimeFactorZText, "1");
  EXPECT_EQ(Params.ToolText, "");  // left to the settings commands
  EXPECT_EQ(Params.HomeXText, "");
  EXPECT_EQ(Options.ZeroPoint, ZeroPointAt::LowerLeft);
  EXPECT_EQ(Options.ScanMode, ScanDirection::LeftToRight);
  EXPECT_FALSE(Options.MachineWhite);
  EXPECT_TRUE(Options.JoinAdjacent);
  EXPECT_FALSE(Options.RowRepeatOn || Options.ShiftOn || Options.DwellOn);
}

TEST_F(JobSetupTest, LongTextsAreCutToEachDestination) {
  ParameterSet p = DefaultParameters();
  p.Edits[1] = std::string(70, '7');
  // Field 4 goes to a job variable and to a parameter text, so the same 70 characters end as 63 in
  // one and 39 in the other.
  p.Edits[4] = std::string(70, '4');
  p.Edits[9] = std::string(70, '9');
  CopyParametersToJob(State, p);
  EXPECT_EQ(Variables.Get(Slot::Tnum), std::string(63, '7'));
  EXPECT_EQ(Variables.Get(Slot::F), std::string(63, '4'));
  EXPECT_EQ(Params.FeedXYText, std::string(39, '4'));
  EXPECT_EQ(Params.PitchXText, std::string(70, '9'));
}

TEST_F(JobSetupTest, ALaterCheckedBoxWinsAndAnEmptyGroupKeepsItsValue) {
  ParameterSet p = DefaultParameters();
  p.Boxes[2] = p.Boxes[4] = true;          // zero point: 1, 2 and 4 checked
  p.Boxes[6] = p.Boxes[7] = p.Boxes[8] = false;  // no direction
  p.Boxes[13] = false;
  p.Boxes[14] = true;                      // M04
  p.Boxes[18] = false;                     // no coolant box
  // Neither this nor the coolant below is what the defaults would give (left to right and 9), so
  // finding them afterwards shows that a group without a checked box left them alone.
  Options.ScanMode = ScanDirection::RightToLeft;
  Variables.Set(Slot::M78, "8");
  CopyParametersToJob(State, p);
  EXPECT_EQ(Options.ZeroPoint, ZeroPointAt::UpperLeft);
  EXPECT_EQ(Options.ScanMode, ScanDirection::RightToLeft);
  EXPECT_EQ(Variables.Get(Slot::M34), "4");
  EXPECT_EQ(Variables.Get(Slot::M78), "8");
  // The second copy goes into the same State: once a box is checked again, the kept values are
  // overwritten.
  p.Boxes[6] = p.Boxes[18] = true;
  CopyParametersToJob(State, p);
  EXPECT_EQ(Options.ScanMode, ScanDirection::Alternating);
  EXPECT_EQ(Variables.Get(Slot::M78), "9");
}

TEST_F(OutputPathTest, AppendsTheExtensionOnlyWhenMissing) {
  struct Case {
    const char* Chosen;
    const char* Extension;
    const char* Path;
    const char* Name;
  };
  // "part.n" does not end with ".nc", so the extension is added and the name keeps its ".n". The
  // accented letter stays two bytes in the path and becomes one in the name; its literal is split
  // because the hex escape would take the following b as a digit. The last name is cut to 39
  // characters while its path stays whole.
  for (Case c : {Case{"part", "nc", "part.nc", "part"}, Case{"part.nc", "nc", "part.nc", "part"},
                 Case{"dir/Part.NC", "nc", "dir/Part.NC", "Part"}, Case{"part.n", "nc", "part.n.nc", "part.n"},
                 Case{"part", "", "part.", "part"}, Case{"part.", "", "part.", "part"},
                 Case{"/jobs/minta", "tap", "/jobs/minta.tap", "minta"},
                 Case{"/jobs/t\xC3\xA1" "bla", "nc", "/jobs/t\xC3\xA1" "bla.nc", "t\xE1" "bla"},
                 Case{"/jobs/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "nc",
                      "/jobs/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.nc",
                      "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"}}) {
    SCOPED_TRACE(c.Chosen);
    EXPECT_EQ(OutputPathFor(c.Chosen, c.Extension), c.Path);
    EXPECT_EQ(ProgramNameFor(c.Chosen, c.Extension), c.Name);
  }
}

}  // namespace
}  // namespace pelk
