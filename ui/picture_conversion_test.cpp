// Opening a picture that is not a one-bit BMP: the conversion window's decisions, its
// raster as the job's picture, and the choices it remembers.

#include "ui/picture_conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "generation/grey_depth.h"
#include "model/files.h"
#include "model/job_model.h"
#include "model/language_texts.h"
#include "model/picture_state.h"
#include "testing/memory_picture.h"
#include "ui/window_test_fixture.h"

namespace pelk {
namespace {

namespace fs = std::filesystem;

// A binary PGM of the given levels, top row first.
std::string Pgm(const MemoryPictureLevels& greyPicture) {
  return "P5\n" + std::to_string(greyPicture.Width) + " " + std::to_string(greyPicture.Height) + "\n255\n" +
         std::string(greyPicture.Levels.begin(), greyPicture.Levels.end());
}

class ConversionTest : public WindowTest {
 protected:
  // 40 x 20: the left half dark grey (100), the right half light grey (200).
  fs::path WritePhoto(const std::string& name = "photo.pgm") {
    MemoryPictureLevels greyPicture{40, 20, {}};
    for (std::uint32_t y = 0; y < 20; ++y) {
      for (std::uint32_t x = 0; x < 40; ++x) greyPicture.Levels.push_back(x < 20 ? 100 : 200);
    }
    return WriteFile(name, Pgm(greyPicture));
  }
};

TEST_F(ConversionTest, APictureThatIsNotOneBitOpensTheConversionWindowAndItsRasterBecomesTheJobs) {
  const fs::path photo = WritePhoto();
  Fake.AnswerConversion([](ConversionWindow& window) {
    EXPECT_EQ(window.Caption, Texts.ConversionCaption);
    // The defaults: the threshold 128, one raster point per pixel.
    EXPECT_TRUE(window.MethodThreshold.Checked());
    EXPECT_FALSE(window.MethodFloydSteinberg.Checked());
    EXPECT_EQ(window.Level.Text(), "128");
    EXPECT_TRUE(window.Level.Enabled());
    EXPECT_EQ(window.WidthMm.Text(), "20");
    EXPECT_EQ(window.HeightMm.Text(), "10");
    EXPECT_EQ(window.RasterSize.Caption(), W("Raszter: 40 x 20 pont"));
    EXPECT_TRUE(window.Ok.Enabled());
    return true;
  });
  // The times of the job before go with it.
  Form.Label31.SetCaption(" 0:01:02:05");
  Form.TravelTime.SetCaption(" 0:01:12:00");
  OpenPicture(photo);
  EXPECT_EQ(Form.Label31.Caption(), InitialTimeCaption);
  EXPECT_EQ(Form.TravelTime.Caption(), InitialTimeCaption);

  EXPECT_TRUE(Fake.Boxes.empty());  // no one-bit warning
  EXPECT_TRUE(Fake.Exceptions.empty());
  ASSERT_EQ(Fake.ConversionPreviews.size(), 1u);
  const ConversionPreview& preview = Fake.ConversionPreviews[0];
  EXPECT_EQ(preview.Fitted.Width, 40u);
  EXPECT_EQ(preview.Fitted.Levels[0], 0);     // 100 is below 128: dark
  EXPECT_EQ(preview.Fitted.Levels[39], 255);  // 200 is light

  EXPECT_TRUE(Form.State.Picture.PictureLoaded);
  EXPECT_NE(Form.State.Picture.PicturePath, photo.string());
  EXPECT_EQ(RowsOfOneBitBmp(Form.State.Picture.PicturePath),
            std::vector<std::string>(20, std::string(20, '0') + std::string(20, '1')));
  EXPECT_EQ(Form.State.PictureName, "photo.pgm");
  EXPECT_EQ(Form.State.Picture.PictureBaseName, "photo");
  EXPECT_EQ(Form.State.Picture.PictureWidth, 40);
  EXPECT_EQ(Form.State.Picture.PictureHeight, 20);
  EXPECT_EQ(Form.StatusBar2.PanelText(1), W(" Kép: photo.pgm"));
  EXPECT_EQ(Form.StatusBar1.PanelText(2), W(" Kép pixelmérete: 40x20"));
  EXPECT_EQ(Form.StatusBar1.PanelText(3), W(" Munkaterület: 20x10"));
  EXPECT_EQ(Fake.PreviewLoads, std::vector<fs::path>{Form.State.Picture.PicturePath});
  ASSERT_FALSE(Fake.Progress.empty());  // the raster's rows as they were written
  EXPECT_EQ(Fake.Progress.back(), (ProgressCall{20, 20}));
  // The dialog offers every picture and every file.
  EXPECT_EQ(Fake.Dialogs[0].Dialog.Filter,
            Texts.FilterAllPictures + "|" + Texts.FilterPicture + "|" + Texts.FilterAllFiles);
}

TEST_F(ConversionTest, TheWindowsControlsDecideTheRasterAndItsPreviewFollowsEveryChange) {
  const fs::path photo = WritePhoto();
  Fake.AnswerConversion([this](ConversionWindow& window) {
    // A method is one of a group; the level belongs to the threshold alone.
    window.MethodFloydSteinberg.Click();
    EXPECT_TRUE(window.MethodFloydSteinberg.Checked());
    EXPECT_FALSE(window.MethodThreshold.Checked());
    EXPECT_FALSE(window.Level.Enabled());
    EXPECT_FALSE(window.AutoLevel.Enabled());
    window.MethodFloydSteinberg.Click();  // the chosen one stays chosen
    EXPECT_TRUE(window.MethodFloydSteinberg.Checked());
    window.MethodThreshold.Click();
    window.AutoLevel.Click();
    EXPECT_FALSE(window.Level.Enabled());
    window.AutoLevel.Click();
    window.Level.SetText("150");

    // The sizes keep the picture's aspect, exactly, while asked to.
    window.WidthMm.SetText("10");
    EXPECT_EQ(window.HeightMm.Text(), "5");
    EXPECT_EQ(window.RasterSize.Caption(), W("Raszter: 20 x 10 pont"));
    window.WidthMm.SetText("3");
    EXPECT_EQ(window.HeightMm.Text(), "1.5");
    window.KeepAspect.Click();
    window.HeightMm.SetText("4");
    EXPECT_EQ(window.WidthMm.Text(), "3");
    EXPECT_EQ(window.RasterSize.Caption(), W("Raszter: 6 x 8 pont"));
    // A size that gives no raster: said so, and Ok is disabled.
    window.HeightMm.SetText("0.1");
    EXPECT_EQ(window.RasterSize.Caption(), Texts.ConversionSizeUnusable);
    EXPECT_FALSE(window.Ok.Enabled());
    EXPECT_FALSE(window.Preview);
    window.HeightMm.SetText("x");
    EXPECT_FALSE(window.Ok.Enabled());
    window.HeightMm.SetText("4");
    EXPECT_TRUE(window.Ok.Enabled());
    // Every change made a preview: the last one at 6 x 8 with the level 150.
    const ConversionPreview& last = Fake.ConversionPreviews.back();
    EXPECT_EQ(last.Fitted.Width, 6u);
    EXPECT_EQ(last.Fitted.Height, 8u);
    EXPECT_GE(Fake.ConversionPreviews.size(), 10u);
    return true;
  });
  OpenPicture(photo);
  ASSERT_TRUE(Fake.Exceptions.empty()) << Fake.Exceptions[0];
  EXPECT_EQ(RowsOfOneBitBmp(Form.State.Picture.PicturePath), std::vector<std::string>(8, "000111"));
  EXPECT_EQ(Form.State.Picture.PictureWidth, 6);
  EXPECT_EQ(Form.StatusBar1.PanelText(3), W(" Munkaterület: 3x4"));
}

TEST_F(ConversionTest, SizesTakeTheDecimalCommaAndTooManyColumnsNamesTheLimit) {
  const fs::path photo = WritePhoto();
  Fake.AnswerConversion([](ConversionWindow& window) {
    // As in the main window's fields, the comma is the point.
    window.WidthMm.SetText("150,5");
    EXPECT_EQ(window.WidthMm.Text(), "150.5");
    EXPECT_EQ(window.HeightMm.Text(), "75.25");
    EXPECT_EQ(window.RasterSize.Caption(), W("Raszter: 301 x 151 pont"));
    EXPECT_TRUE(window.Ok.Enabled());
    // 40000 mm at the pitch 0.5 is 80000 columns: the limit is named, not "no raster".
    window.WidthMm.SetText("40000");
    EXPECT_EQ(window.RasterSize.Caption(),
              W("A megadott méretből 80000 oszlopos raszter lenne; legfeljebb 65535 oszlop munkálható meg!"));
    EXPECT_FALSE(window.Ok.Enabled());
    window.WidthMm.SetText("0");
    EXPECT_EQ(window.RasterSize.Caption(), Texts.ConversionSizeUnusable);
    window.WidthMm.SetText("3,");
    EXPECT_EQ(window.WidthMm.Text(), "3.");
    EXPECT_EQ(window.RasterSize.Caption(), W("Raszter: 6 x 3 pont"));
    return true;
  });
  OpenPicture(photo);
  ASSERT_TRUE(Fake.Exceptions.empty()) << Fake.Exceptions[0];
  EXPECT_EQ(Form.State.Picture.PictureWidth, 6);
}

TEST_F(ConversionTest, TheAutomaticLevelShowsTheLevelUsedAndGivesBackTheOwnOne) {
  const fs::path photo = WritePhoto();
  Fake.AnswerConversion([this](ConversionWindow& window) {
    window.Level.SetText("90");
    window.AutoLevel.Click();
    // Otsu's level of a picture of 100 and 200 lies between the two (the preview's).
    EXPECT_EQ(window.Level.Text(), std::to_string(Fake.ConversionPreviews.back().Level));
    if (window.Level.Text().empty()) return false;
    EXPECT_GE(std::stoi(window.Level.Text()), 100);
    EXPECT_LT(std::stoi(window.Level.Text()), 200);
    EXPECT_FALSE(window.Level.Enabled());
    window.AutoLevel.Click();
    EXPECT_EQ(window.Level.Text(), "90");
    window.AutoLevel.Click();
    EXPECT_NE(window.Level.Text(), "90");
    return true;
  });
  OpenPicture(photo);
  ASSERT_TRUE(Fake.Exceptions.empty()) << Fake.Exceptions[0];
  // The level remembered is the user's own, beside the automatic level.
  EXPECT_EQ(ReadBinaryFile(ConversionChoicesFileName),
            "method=threshold\r\nlevel=90\r\nauto-level=yes\r\nkeep-aspect=yes\r\n");
  Fake.AnswerConversion([this](ConversionWindow& window) {
    // Opened with the automatic level: the field shows the level of the first preview.
    EXPECT_EQ(window.Level.Text(), std::to_string(Fake.ConversionPreviews.back().Level));
    window.AutoLevel.Click();
    EXPECT_EQ(window.Level.Text(), "90");
    return false;
  });
  OpenPicture(WritePhoto("second.pgm"));
}

TEST_F(ConversionTest, CancelKeepsThePictureOpenedBefore) {
  const fs::path before = WritePicture("logo.bmp", 4, 2);
  OpenPicture(before);
  Fake.AnswerConversion([](ConversionWindow&) { return false; });
  Form.Label31.SetCaption(" 0:01:02:05");
  OpenPicture(WritePhoto());
  EXPECT_EQ(Form.Label31.Caption(), " 0:01:02:05");  // still the job shown
  EXPECT_EQ(Form.State.Picture.PicturePath, before.string());
  EXPECT_EQ(Form.State.PictureName, "logo.bmp");
  EXPECT_EQ(Form.StatusBar1.PanelText(2), W(" Kép pixelmérete: 4x2"));
  EXPECT_FALSE(fs::exists(ConversionChoicesFileName));
}

TEST_F(ConversionTest, CancellingTheRasterWhileItIsWrittenKeepsThePictureBefore) {
  const fs::path before = WritePicture("logo.bmp", 4, 2);
  OpenPicture(before);
  Fake.AnswerConversion([](ConversionWindow&) { return true; });
  Fake.WhileProgress = [](const ProgressCall&) { return false; };  // Cancel at once
  OpenPicture(WritePhoto());
  EXPECT_EQ(Form.State.Picture.PicturePath, before.string());
  EXPECT_EQ(Form.StatusBar1.PanelText(2), W(" Kép pixelmérete: 4x2"));
  EXPECT_TRUE(Fake.Exceptions.empty());
  EXPECT_TRUE(Fake.Boxes.empty());
}

TEST_F(ConversionTest, TheChoicesAreRememberedInAFileOfTheirOwn) {
  Fake.AnswerConversion([](ConversionWindow& window) {
    window.MethodAtkinson.Click();
    window.KeepAspect.Click();
    return true;
  });
  OpenPicture(WritePhoto());
  EXPECT_EQ(ReadBinaryFile(ConversionChoicesFileName),
            "method=atkinson\r\nlevel=128\r\nauto-level=no\r\nkeep-aspect=no\r\n");
  Fake.AnswerConversion([](ConversionWindow& window) {
    EXPECT_TRUE(window.MethodAtkinson.Checked());
    EXPECT_FALSE(window.KeepAspect.Checked());
    return true;
  });
  OpenPicture(WritePhoto("second.pgm"));
}

TEST_F(ConversionTest, TheClusteredScreenAndDepthFromTheGreyAreChosenInTheWindowAndRemembered) {
  Fake.AnswerConversion([](ConversionWindow& window) {
    EXPECT_FALSE(window.Cell.Enabled());
    EXPECT_FALSE(window.ToolAngle.Enabled());
    window.MethodClustered.Click();
    EXPECT_TRUE(window.Cell.Enabled() && window.ScreenTurned.Enabled());
    EXPECT_EQ(window.Cell.Text(), "6");
    EXPECT_TRUE(window.ScreenTurned.Checked());
    window.Cell.SetText("3");  // too small a cell
    EXPECT_FALSE(window.Ok.Enabled());
    EXPECT_EQ(window.RasterSize.Caption(), Texts.ConversionCellUnusable);
    window.Cell.SetText("8");
    window.ScreenTurned.Click();
    EXPECT_TRUE(window.Ok.Enabled());
    // Depth from the grey takes no method, but the tool's angle.
    window.GreyDepth.Click();
    EXPECT_FALSE(window.MethodClustered.Enabled() || window.MethodThreshold.Enabled() || window.Cell.Enabled() ||
                 window.Level.Enabled());
    EXPECT_TRUE(window.ToolAngle.Enabled());
    EXPECT_EQ(window.ToolAngle.Text(), "90");
    window.ToolAngle.SetText("180");
    EXPECT_FALSE(window.Ok.Enabled());
    EXPECT_EQ(window.RasterSize.Caption(), Texts.ConversionToolAngleUnusable);
    window.ToolAngle.SetText("60");
    EXPECT_TRUE(window.Ok.Enabled());
    EXPECT_EQ(window.RasterSize.Caption(), W("Raszter: 40 x 20 pont"));
    return true;
  });
  OpenPicture(WritePhoto());
  ASSERT_TRUE(Fake.Exceptions.empty()) << Fake.Exceptions[0];
  // The preview shows the greys, as the dots will cover the panel.
  const ConversionPreview& preview = Fake.ConversionPreviews.back();
  EXPECT_EQ(preview.Fitted.Levels[0], 100);
  EXPECT_EQ(preview.Fitted.Levels[39], 200);
  // Every point of some darkness is machined, each to its own depth from the grey beside
  // the raster; joining has no say.
  EXPECT_EQ(RowsOfOneBitBmp(Form.State.Picture.PicturePath), std::vector<std::string>(20, std::string(40, '0')));
  EXPECT_EQ(Form.State.DotDepths.Mode, DotDepth::Grey);
  EXPECT_EQ(Form.State.DotDepths.ToolAngle, 60);
  EXPECT_TRUE(FileExists(Form.State.DotDepths.GreyPath));
  EXPECT_FALSE(Form.CheckBox11.Enabled() || Form.CheckBox12.Enabled());
  EXPECT_EQ(ReadBinaryFile(ConversionChoicesFileName),
            "method=clustered\r\nlevel=128\r\nauto-level=no\r\nkeep-aspect=yes\r\ncell=8\r\nscreen-angle=0\r\n"
            "dot-depth=grey\r\ntool-angle=60\r\n");
  // Remembered; without depth from the grey the clustered screen is machined.
  const std::string grey = Form.State.DotDepths.GreyPath;
  Fake.AnswerConversion([](ConversionWindow& window) {
    EXPECT_TRUE(window.GreyDepth.Checked() && window.MethodClustered.Checked());
    EXPECT_EQ(window.Cell.Text(), "8");
    EXPECT_FALSE(window.ScreenTurned.Checked());
    EXPECT_EQ(window.ToolAngle.Text(), "60");
    window.GreyDepth.Click();
    return true;
  });
  OpenPicture(WritePhoto("second.pgm"));
  EXPECT_EQ(Form.State.DotDepths.Mode, DotDepth::Field);
  EXPECT_FALSE(FileExists(grey));  // the grey of the picture before is gone
  EXPECT_TRUE(Form.CheckBox11.Enabled() && Form.CheckBox12.Enabled());
  // Levels 100 and 200 under square cells of 8: the left half darker.
  const std::vector<std::string> rows = RowsOfOneBitBmp(Form.State.Picture.PicturePath);
  std::size_t left = 0, right = 0;
  for (const std::string& row : rows) {
    left += static_cast<std::size_t>(std::count(row.begin(), row.begin() + 20, '0'));
    right += static_cast<std::size_t>(std::count(row.begin() + 20, row.end(), '0'));
  }
  EXPECT_GT(left, right);
  EXPECT_GT(right, 0u);
}

TEST(ConversionChoicesTest, UnknownKeysAndUnusableValuesKeepTheirDefaults) {
  EXPECT_EQ(DecodeConversionChoices(""), ConversionChoices{});
  const ConversionChoices read =
      DecodeConversionChoices("method=ordered\nlevel=300\nauto-level=yes\ncolour=red\nkeep-aspect=maybe\r\n");
  EXPECT_EQ(read.Method, HalftoneMethod::Ordered);
  EXPECT_EQ(read.Level, 128);
  EXPECT_TRUE(read.AutoLevel);
  EXPECT_TRUE(read.KeepAspect);
  EXPECT_EQ(DecodeConversionChoices(EncodeConversionChoices(read)), read);
  const ConversionChoices added =
      DecodeConversionChoices("cell=40\ncell=12\nscreen-angle=30\ndot-depth=grey\ntool-angle=0\n");
  EXPECT_EQ(added.Screen, (ScreenShape{12, 45}));
  EXPECT_TRUE(added.GreyDepth);
  EXPECT_EQ(added.ToolAngle, 90);
  EXPECT_EQ(DecodeConversionChoices(EncodeConversionChoices(added)), added);
}

TEST_F(ConversionTest, APictureThatCannotBeReadIsRefusedAndThePictureBeforeStays) {
  const fs::path before = WritePicture("logo.bmp", 4, 2);
  OpenPicture(before);
  OpenPicture(WriteFile("notes.png", "no picture at all"));
  EXPECT_EQ(Form.State.Picture.PicturePath, before.string());
  EXPECT_EQ(Fake.Exceptions.size(), 1u);
}

}  // namespace
}  // namespace pelk
