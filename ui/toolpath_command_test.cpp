// The toolpath window through the platform layer: what a click on its button shows, how
// it follows the job, and what zoom, pan, the pointer and the slider do.

#include <gtest/gtest.h>

#include <filesystem>

#include "generation/grey_depth.h"
#include "generation/raster_scan.h"
#include "model/language_texts.h"
#include "ui/window_test_fixture.h"

namespace pelk {
namespace {

class ToolpathCommandTest : public WindowTest {
 protected:
  void OpenJob() {
    // Column 0 and the stretch of columns 2 to 4 of the lower row, column 1 above it.
    OpenPicture(WriteFile("pic.bmp", BuildBmp(OneBitBmp({"10111", "01000"}))));
    ChoosePostProcessor(WriteFile("small.pkp", SmallPostProcessor));
    Fake.Log.clear();
  }
  void OpenToolpath() {
    User.Clicks(Form.SpeedButton10);
    Form.Toolpath.Resize(400, 200);
  }
};

TEST_F(ToolpathCommandTest, WithoutAJobTheWindowSaysWhatIsMissing) {
  EXPECT_FALSE(Form.Toolpath.Visible());
  EXPECT_EQ(Form.SpeedButton10.Hint(), Texts.HintToolpath);
  User.Clicks(Form.SpeedButton10);
  EXPECT_TRUE(Form.Toolpath.Visible());
  EXPECT_EQ(Form.Toolpath.Moves(), nullptr);
  EXPECT_EQ(Form.Toolpath.Note(), W("Kép vagy posztprocesszor nincs megnyitva!"));
  EXPECT_TRUE(Fake.Log.empty());  // no box
}

TEST_F(ToolpathCommandTest, ShowsTheMovesOfTheJobAndWritesNothingBesideIt) {
  OpenJob();
  const auto before = std::filesystem::directory_iterator(Folder.Path());
  OpenToolpath();
  const ToolpathMoves* moves = Form.Toolpath.Moves();
  ASSERT_NE(moves, nullptr);
  // Joined: the point of column 0 and the stretch 2 to 4 (X 0, 1 to 2 at pitch 0.5),
  // then column 1 a row up (Y 0.5).
  ASSERT_EQ(moves->Size(), 3u);
  EXPECT_EQ(moves->StartX()[1], 1.0f);
  EXPECT_EQ(moves->EndX()[1], 2.0f);
  EXPECT_TRUE(moves->Stroke(1));
  EXPECT_EQ(moves->Y()[2], 0.5f);
  EXPECT_EQ(Form.Toolpath.Shown(), 3u);
  EXPECT_EQ(Form.Toolpath.MomentText().find(W("Mozgás: 3 / 3")), 0u) << Form.Toolpath.MomentText();
  EXPECT_NE(Form.Toolpath.TotalsText().find(W("Gyorsmenetek hossza: ")), std::string::npos);
  // Only the picture and the post-processor are in the folder, and no box was shown.
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(Folder.Path())) ++files;
  EXPECT_EQ(files, 2u);
  EXPECT_TRUE(Fake.Log.empty());
  // The time the window shows is not the one G CODE showed.
  EXPECT_EQ(Form.Label31.Caption(), InitialTimeCaption);
}

TEST_F(ToolpathCommandTest, ShowsTheDiametersOfDotsOfDepthFromTheGreyBesideThePitch) {
  // Levels 100 and 200: darkness 155 and 55, depths -sqrt(155 / 255) = -0.7796... and
  // -sqrt(55 / 255) = -0.4644..., under a tool of 90 degrees as wide as twice that.
  Fake.AnswerConversion([](ConversionWindow& window) {
    window.GreyDepth.Click();
    return true;
  });
  OpenPicture(WriteFile("photo.pgm", std::string("P5\n2 1\n255\n") + char(100) + char(200)));
  ChoosePostProcessor(WriteFile("small.pkp", SmallPostProcessor));
  OpenToolpath();
  ASSERT_NE(Form.Toolpath.Moves(), nullptr) << Form.Toolpath.Note();
  EXPECT_TRUE(Form.Toolpath.Moves()->HasDepths());
  EXPECT_EQ(Form.Toolpath.DotsText(), W("Pontátmérő: 0.929 - 1.559 mm   Osztás: 0.5 mm"));
  EXPECT_EQ(Form.Toolpath.DotsWarning(), Texts.CaptionToolpathDotsOverlap);
  // A narrower tool: the darkest dots, 2 x 0.7796 x tan(10 degrees) = 0.275 mm, stay apart.
  Form.State.DotDepths.ToolAngle = 20;
  User.Replaces(Form.Edit9, "0.6");
  ASSERT_TRUE(Form.UpdateToolpath());
  EXPECT_EQ(Form.Toolpath.DotsText(), W("Pontátmérő: 0.164 - 0.275 mm   Osztás: 0.6 mm"));
  EXPECT_EQ(Form.Toolpath.DotsWarning(), "");
}

TEST_F(ToolpathCommandTest, FollowsTheFieldsAndShowsWhyAJobCannotBeMade) {
  OpenJob();
  OpenToolpath();
  EXPECT_FALSE(Form.UpdateToolpath());  // nothing changed
  User.Clicks(Form.CheckBox12);         // every point on its own
  ASSERT_TRUE(Form.UpdateToolpath());
  EXPECT_EQ(Form.Toolpath.Moves()->Size(), 5u);
  User.Replaces(Form.Edit9, "1");  // X pitch
  ASSERT_TRUE(Form.UpdateToolpath());
  EXPECT_EQ(Form.Toolpath.Moves()->StartX()[3], 4.0f);
  User.Clears(Form.Edit8);  // the shift, read only with the shift on
  User.Clicks(Form.CheckBox22);
  ASSERT_TRUE(Form.UpdateToolpath());
  EXPECT_EQ(Form.Toolpath.Moves(), nullptr);
  // Named as G CODE names it, in the window's texts.
  EXPECT_EQ(Form.Toolpath.Note(), W("Csúsztatás: '' nem szám"));
  User.Replaces(Form.Edit8, "0");
  User.Clears(Form.Edit4);  // the XY feed
  ASSERT_TRUE(Form.UpdateToolpath());
  EXPECT_EQ(Form.Toolpath.Note(), W("XY előtolás: '' nem szám"));
  User.Replaces(Form.Edit4, "200");
  ASSERT_TRUE(Form.UpdateToolpath());
  EXPECT_EQ(Form.Toolpath.Note(), "");
  EXPECT_NE(Form.Toolpath.Moves(), nullptr);
  EXPECT_TRUE(Fake.Log.empty());
}

TEST_F(ToolpathCommandTest, ZoomPanPointerAndSlider) {
  OpenJob();
  OpenToolpath();
  ToolpathView& view = Form.Toolpath;
  // The pointer in mm at the machine point under it, kept there by the wheel.
  const double x = view.View().MachineX(100), y = view.View().MachineY(50);
  view.PointerAt(100, 50);
  EXPECT_EQ(view.PointerText(), "X " + MillimetreText(x) + " mm   Y " + MillimetreText(y) + " mm");
  view.Zoom(100, 50, 3);
  EXPECT_NEAR(view.View().MachineX(100), x, 1e-9);
  EXPECT_EQ(view.PointerText(), "X " + MillimetreText(x) + " mm   Y " + MillimetreText(y) + " mm");
  view.Pan(40, 0);
  EXPECT_NEAR(view.View().MachineX(140), x, 1e-9);
  const ViewTransform zoomed = view.View();
  view.Fit();
  EXPECT_LT(view.View().PixelsPerMm, zoomed.PixelsPerMm);
  // The slider: the move number and the times at that moment.
  view.Seek(1);
  EXPECT_EQ(view.MomentText().find(W("Mozgás: 1 / 3")), 0u) << view.MomentText();
  RgbaImage some, all;
  view.Draw(some);
  view.Seek(3);
  view.Draw(all);
  EXPECT_NE(some.Pixels, all.Pixels);
  // Play runs from the start when at the end, and stops at the end.
  view.TogglePlay();
  EXPECT_TRUE(view.Playing());
  EXPECT_EQ(view.Shown(), 0u);
  view.PlayTick(ToolpathView::PlaySeconds / 2);
  EXPECT_EQ(view.Shown(), 1u);
  view.PlayTick(ToolpathView::PlaySeconds);
  EXPECT_EQ(view.Shown(), 3u);
  EXPECT_FALSE(view.Playing());
}

TEST_F(ToolpathCommandTest, TheSliderStandsForTheMovesShown) {
  OpenJob();
  OpenToolpath();
  ToolpathView& view = Form.Toolpath;
  ASSERT_EQ(view.Total(), 3u);
  EXPECT_EQ(view.SliderSteps(), 3);
  struct Case {
    int Position;
    int Steps;
    std::size_t Shown;
  };
  // A slider of the job's steps, one of other steps (the nearest move), one past its end,
  // and one without steps (the start).
  for (const Case c : {Case{2, 3, 2}, Case{0, 3, 0}, Case{3, 3, 3}, Case{50, 100, 2}, Case{33, 100, 1},
                       Case{7, 3, 3}, Case{5, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.Position << " of " << c.Steps);
    view.SeekSlider(c.Position, c.Steps);
    EXPECT_EQ(view.Shown(), c.Shown);
    EXPECT_EQ(view.SliderPosition(), static_cast<int>(c.Shown));
  }
}

TEST(MillimetreTextTest, UpToThreeDecimalsWithAPoint) {
  struct Case { double Value; const char* Text; };
  for (Case c : {Case{0, "0"}, Case{-0.0001, "0"}, Case{1.5, "1.5"}, Case{-12.3456, "-12.346"}, Case{2000, "2000"}}) {
    SCOPED_TRACE(c.Value);
    EXPECT_EQ(MillimetreText(c.Value), c.Text);
  }
}

TEST_F(ToolpathCommandTest, TheOrderBoxChoosesTheOrderShownBothWays) {
  // The rows order goes to column 2 of the lower row and back to column 1 above; the
  // shortest takes column 1 first.
  OpenJob();
  OpenToolpath();
  const auto secondY = [this] { return Form.Toolpath.Moves()->Y()[1]; };
  EXPECT_EQ(secondY(), 0.0f);
  const std::string rowsTotals = Form.Toolpath.TotalsText();
  EXPECT_TRUE(Fake.Progress.empty());  // the rows order's run is quick and shows none
  User.Clicks(Form.ShortestOrderBox);
  ASSERT_TRUE(Form.UpdateToolpath());
  EXPECT_EQ(secondY(), 0.5f);
  EXPECT_NE(Form.Toolpath.TotalsText(), rowsTotals);
  User.Clicks(Form.ShortestOrderBox);
  ASSERT_TRUE(Form.UpdateToolpath());
  EXPECT_EQ(secondY(), 0.0f);
  EXPECT_EQ(Form.Toolpath.TotalsText(), rowsTotals);
  EXPECT_TRUE(Fake.Log.empty());

  // The search for the shortest order shows its progress and stops at Cancel.
  User.Clicks(Form.ShortestOrderBox);
  Fake.ProgressSteps.clear();
  Fake.WhileProgress = [](const ProgressCall&) { return false; };
  ASSERT_TRUE(Form.UpdateToolpath());
  EXPECT_EQ(Form.Toolpath.Moves(), nullptr);
  EXPECT_EQ(Form.Toolpath.Note(), Texts.MsgToolpathCancelled);
  EXPECT_EQ(Fake.ProgressSteps, std::vector<std::string>{Texts.ProgressGathering});
  EXPECT_FALSE(App.Busy());
  EXPECT_TRUE(Fake.Log.empty());
}

}  // namespace
}  // namespace pelk
