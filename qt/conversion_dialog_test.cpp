// The conversion window on the screen: opening a grey picture in the real window shows
// it, its preview arrives while the window answers, and Ok makes its raster the job's.

#include <QCheckBox>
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
#include "settings/start_dir.h"
#include "testing/temp_folder.h"

namespace pelk::qt {
namespace {

class AnsweringPlatform : public QtPlatform {
 public:
  std::optional<std::filesystem::path> OpenFileDialog(const FileDialog&) override {
    return std::exchange(Answer, std::nullopt);
  }
  std::optional<std::filesystem::path> Answer;
};

class ConversionDialogTest : public QObject {
  Q_OBJECT

 private slots:
  // Every test in the folder of this run, which is the start folder.
  void init() {
    folder_.Enter();
    TakeStartDir();
  }

  void AGreyPictureIsConvertedThroughTheWindowWithALivePreview() {
    AnsweringPlatform platform;
    platform.Answer = WritePhoto();
    bool shown = false;
    platform.WhileConversionShown = [&](ConversionDialog& dialog) {
      shown = true;
      QSignalSpy previews(&dialog, &ConversionDialog::previewShown);
      if (dialog.PreviewPending()) QVERIFY(previews.wait(10000));
      QCOMPARE(dialog.FittedPicture().size(), QSize(64, 32));
      QCOMPARE(qGray(dialog.FittedPicture().pixel(0, 0)), 0);
      QCOMPARE(qGray(dialog.ActualPicture().pixel(63, 31)), 255);

      // Another method: a new preview, and the level's slider is not for it.
      auto* floyd = dialog.findChild<QCheckBox*>("MethodFloydSteinberg");
      QVERIFY(floyd);
      QTest::mouseClick(floyd, Qt::LeftButton);
      QVERIFY(floyd->isChecked());
      QVERIFY(!dialog.findChild<QCheckBox*>("MethodThreshold")->isChecked());
      QVERIFY(!dialog.findChild<QSlider*>("LevelSlider")->isEnabled());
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
    QCOMPARE(Picture.PictureWidth, 64);
    QCOMPARE(Picture.PictureHeight, 32);
    QVERIFY(Picture.PicturePath != std::filesystem::absolute("photo.pgm").string());
    QVERIFY(std::filesystem::exists(Picture.PicturePath));
    std::ifstream choices("PelkConversion.txt");
    std::string first;
    std::getline(choices, first);
    QCOMPARE(QString::fromStdString(first), QStringLiteral("method=floyd-steinberg\r"));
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
      QVERIFY(grey && angle && dialog.findChild<QCheckBox*>("MethodClustered") && dialog.findChild<QLineEdit*>("Cell"));
      QVERIFY(!angle->isEnabled());
      QTest::mouseClick(grey, Qt::LeftButton);
      QVERIFY(angle->isEnabled());
      QVERIFY(!dialog.findChild<QCheckBox*>("MethodThreshold")->isEnabled());
      QVERIFY(previews.wait(10000));
      QCOMPARE(qGray(dialog.FittedPicture().pixel(0, 0)), 90);
      QCOMPARE(qGray(dialog.FittedPicture().pixel(63, 0)), 220);
      QTest::mouseClick(dialog.findChild<QPushButton*>("ConversionOk"), Qt::LeftButton);
    };
    WindowProgram program(platform);
    program.Start();
    program.Window.show();
    program.App.RunCommand([&] { program.Form.SpeedButton8.Click(); });
    QVERIFY(shown);
    QVERIFY(!program.Window.findChild<QCheckBox*>("CheckBox11")->isEnabled());
    QVERIFY(!program.Window.findChild<QCheckBox*>("CheckBox12")->isEnabled());
  }

 private:
  // 64 x 32: dark (90) on the left, light (220) on the right.
  static std::filesystem::path WritePhoto() {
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

QTEST_MAIN(pelk::qt::ConversionDialogTest)
#include "conversion_dialog_test.moc"
