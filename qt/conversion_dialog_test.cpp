// The conversion window on the screen: opening a grey picture in the real window shows
// it, its preview arrives while the window answers, and Ok makes its raster the job's.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "model/picture_state.h"
#include "qt/conversion_dialog.h"
#include "qt/qt_platform.h"
#include "qt/window_program.h"
#include "testing/temp_folder.h"

namespace pelk::qt {
namespace {

// Answers the program's file dialog with a prepared path, so that a test can open a picture
// without a user.
class AnsweringPlatform : public QtPlatform {
 public:
  std::optional<std::filesystem::path> OpenFileDialog(const FileDialog&) override {
    // The exchange empties Answer, so each path is given once and a further dialog gets no file.
    return std::exchange(Answer, std::nullopt);
  }
  std::optional<std::filesystem::path> Answer;
};

// Each test runs the whole program: it writes a picture, clicks SpeedButton8 inside a command and
// does its checks in WhileConversionShown while the dialog is open. A failed QVERIFY in that
// callback leaves only the callback, and the checks after the command still run.
class ConversionDialogTest : public QObject {
  Q_OBJECT

 private slots:
  // Every test in the folder of this run, which is the start folder.
  void init() { folder_.Enter(); }

  void AGreyPictureIsConvertedThroughTheWindowWithALivePreview() {
    AnsweringPlatform platform;
    platform.Answer = WritePhoto();
    // Checked after the command; without it, a dialog that never opened would pass with none of
    // the callback's checks made.
    bool shown = false;
    platform.WhileConversionShown = [&](ConversionDialog& dialog) {
      shown = true;
      QSignalSpy previews(&dialog, &ConversionDialog::previewShown);
      // The preview may have arrived before the spy was connected, and waiting for another would
      // then time out. The wait also runs the event loop, which delivers the queued result.
      if (dialog.PreviewPending()) QVERIFY(previews.wait(10000));
      QCOMPARE(dialog.FittedPicture().size(), QSize(64, 32));
      // The conversion leaves only black and white: the dark grey 90 becomes 0 and the light 220
      // becomes 255.
      QCOMPARE(qGray(dialog.FittedPicture().pixel(0, 0)), 0);
      QCOMPARE(qGray(dialog.ActualPicture().pixel(63, 31)), 255);

      // Another method: a new preview, and the level's slider is not for it.
      auto* floyd = dialog.findChild<QCheckBox*>("MethodFloydSteinberg");
      QVERIFY(floyd);
      QTest::mouseClick(floyd, Qt::LeftButton);
      QVERIFY(floyd->isChecked());
      QVERIFY(!dialog.findChild<QCheckBox*>("MethodThreshold")->isChecked());
      QVERIFY(!dialog.findChild<QSlider*>("LevelSlider")->isEnabled());
      // The click restarts the preview before it returns, so the flag is already set here and the
      // wait below is for the new picture.
      QVERIFY(dialog.PreviewPending());
      QVERIFY(previews.wait(10000));
      QVERIFY(!dialog.PreviewPending());

      auto* ok = dialog.findChild<QPushButton*>("ConversionOk");
      QVERIFY(ok && ok->isEnabled());
      QTest::mouseClick(ok, Qt::LeftButton);
    };
    WindowProgram program(platform);
    program.Start();
    program.Window.show();
    program.App.RunCommand([&] { program.Form.SpeedButton8.Click(); });
    QVERIFY(shown);
    QCOMPARE(program.Form.State.Picture.PictureWidth, 64);
    QCOMPARE(program.Form.State.Picture.PictureHeight, 32);
    // The job's picture is a file of its own, not the photo that was opened.
    QVERIFY(program.Form.State.Picture.PicturePath != std::filesystem::absolute("photo.pgm").string());
    QVERIFY(std::filesystem::exists(program.Form.State.Picture.PicturePath));
    std::ifstream choices("PelkConversion.txt");
    std::string first;
    std::getline(choices, first);
    // getline removes only the line feed, so the carriage return stays in the expected text.
    QCOMPARE(QString::fromStdString(first), QStringLiteral("method=floyd-steinberg\r"));
  }

  void ThePreviewIsMadeForItsAreaAndTheFieldsTakeWhatUsersType() {
    // 600 x 450, a grey ramp: larger than the preview area, so it is reduced.
    {
      // The enclosing block closes the stream, so the file is complete before the program reads
      // it.
      std::ofstream pgm("ramp.pgm", std::ios::binary);
      pgm << "P5\n600 450\n255\n";
      for (int y = 0; y < 450; ++y) {
        // Runs from 0 at x = 0 through 127 at x = 300 to 255 at x = 599, the same in every row.
        for (int x = 0; x < 600; ++x) pgm.put(static_cast<char>(x * 255 / 599));
      }
    }
    AnsweringPlatform platform;
    platform.Answer = std::filesystem::absolute("ramp.pgm");
    bool shown = false;
    platform.WhileConversionShown = [&](ConversionDialog& dialog) {
      shown = true;
      // The window closes however the checks end.
      const std::unique_ptr<ConversionDialog, void (*)(ConversionDialog*)> closing(
          &dialog, [](ConversionDialog* shownDialog) { shownDialog->reject(); });
      QSignalSpy previews(&dialog, &ConversionDialog::previewShown);
      if (dialog.PreviewPending()) QVERIFY(previews.wait(10000));
      // Made for the area's pixels, so that it is shown 1:1, not scaled again.
      auto* view = dialog.findChild<FittedView*>("FittedPreview");
      QVERIFY(view);
      // The same fit that the view computes: an area of 500 x 400 gives 500 x 375. The checks
      // allow one pixel for different rounding.
      const QSize fitted = QSize(600, 450).scaled(view->Area(), Qt::KeepAspectRatio);
      QVERIFY(qAbs(dialog.FittedPicture().width() - fitted.width()) <= 1);
      QVERIFY(qAbs(dialog.FittedPicture().height() - fitted.height()) <= 1);
      // A larger window: a new preview for the larger area.
      dialog.resize(dialog.width() + 200, dialog.height() + 100);
      // Covers both the dialog's resize delay and the job itself.
      QVERIFY(previews.wait(10000));
      QVERIFY(dialog.FittedPicture().width() > fitted.width() || dialog.FittedPicture().height() > fitted.height());

      // The decimal comma, typed, is the point.
      auto* width = dialog.findChild<QLineEdit*>("WidthMm");
      QVERIFY(width);
      width->selectAll();
      // The keys arrive one at a time, so the binding handles every partial text on the way.
      QTest::keyClicks(width, "150,5");
      QCOMPARE(width->text(), QStringLiteral("150.5"));
      QVERIFY(dialog.findChild<QPushButton*>("ConversionOk")->isEnabled());
      width->selectAll();
      QTest::keyClicks(width, "40000");  // 80000 columns
      QVERIFY(dialog.findChild<QLabel*>("RasterSize")->text().contains("65535"));
      QVERIFY(!dialog.findChild<QPushButton*>("ConversionOk")->isEnabled());
      // Back to a width within the limit, so that the level checks do not start from a refused
      // raster.
      width->selectAll();
      QTest::keyClicks(width, "100");

      // The automatic level: the field and the slider show the level used.
      auto* level = dialog.findChild<QLineEdit*>("Level");
      QVERIFY(level);
      dialog.findChild<QCheckBox*>("MethodThreshold")->click();
      QVERIFY(level->isEnabled());
      level->selectAll();
      // A level far from the ramp's middle, so that the automatic one can be told from it and its
      // return checked at the end.
      QTest::keyClicks(level, "40");
      QCOMPARE(level->text(), QStringLiteral("40"));
      auto* autoLevel = dialog.findChild<QCheckBox*>("AutoLevel");
      autoLevel->click();
      // The level used is known only once the preview has arrived; its handler then fills the
      // field, and Refresh moves the slider.
      if (dialog.PreviewPending()) QVERIFY(previews.wait(10000));
      bool number = false;
      const int used = level->text().toInt(&number);
      QVERIFY(number);
      // The ramp's greys average about 127, and the range leaves room for how the level is chosen.
      QVERIFY(used > 100 && used < 155);  // a ramp's middle
      QCOMPARE(dialog.findChild<QSlider*>("LevelSlider")->value(), used);
      autoLevel->click();
      // Turning the automatic level off brings back the typed 40.
      QCOMPARE(level->text(), QStringLiteral("40"));
    };
    WindowProgram program(platform);
    program.Start();
    program.Window.show();
    program.App.RunCommand([&] { program.Form.SpeedButton8.Click(); });
    QVERIFY(shown);
  }

  void DepthFromTheGreyShowsTheGreysAndGreysTheJoinBoxes() {
    AnsweringPlatform platform;
    platform.Answer = WritePhoto();
    bool shown = false;
    platform.WhileConversionShown = [&](ConversionDialog& dialog) {
      shown = true;
      QSignalSpy previews(&dialog, &ConversionDialog::previewShown);
      if (dialog.PreviewPending()) QVERIFY(previews.wait(10000));
      auto* grey = dialog.findChild<QCheckBox*>("GreyDepth");
      auto* angle = dialog.findChild<QLineEdit*>("ToolAngle");
      // Checks the pointers before they are used below; the last two controls only have to exist.
      QVERIFY(grey && angle && dialog.findChild<QCheckBox*>("MethodClustered") && dialog.findChild<QLineEdit*>("Cell"));
      QVERIFY(!angle->isEnabled());
      QTest::mouseClick(grey, Qt::LeftButton);
      QVERIFY(angle->isEnabled());
      QVERIFY(!dialog.findChild<QCheckBox*>("MethodThreshold")->isEnabled());
      QVERIFY(previews.wait(10000));
      // The source greys come through unchanged here, where the black and white conversion of the
      // same photo gives 0 and 255.
      QCOMPARE(qGray(dialog.FittedPicture().pixel(0, 0)), 90);
      QCOMPARE(qGray(dialog.FittedPicture().pixel(63, 0)), 220);
      QTest::mouseClick(dialog.findChild<QPushButton*>("ConversionOk"), Qt::LeftButton);
    };
    WindowProgram program(platform);
    program.Start();
    program.Window.show();
    program.App.RunCommand([&] { program.Form.SpeedButton8.Click(); });
    QVERIFY(shown);
    // The choice made in the dialog lasts after Ok: both boxes of the main window are disabled.
    QVERIFY(!program.Window.findChild<QCheckBox*>("CheckBox11")->isEnabled());
    QVERIFY(!program.Window.findChild<QCheckBox*>("CheckBox12")->isEnabled());
  }

 private:
  // 64 x 32: dark (90) on the left, light (220) on the right.
  static std::filesystem::path WritePhoto() {
    // Binary mode keeps the header's line feeds and the 64 * 32 = 2048 grey bytes as written. The
    // relative name lands in the folder that init entered.
    std::ofstream pgm("photo.pgm", std::ios::binary);
    pgm << "P5\n64 32\n255\n";
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 64; ++x) pgm.put(static_cast<char>(x < 32 ? 90 : 220));
    }
    return std::filesystem::absolute("photo.pgm");
  }

  TempFolder folder_;
};

}  // namespace
}  // namespace pelk::qt

// Supplies a main with a QApplication, which widgets need, and runs the private slots as tests,
// with init before each. The moc include is needed because the Q_OBJECT class is defined in a
// source file.
QTEST_MAIN(pelk::qt::ConversionDialogTest)
#include "conversion_dialog_test.moc"
