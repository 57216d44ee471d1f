// The toolpath window in the real binding: its button on the tool bar opens it, and the
// drawing it shows has the job's dots where the moves are.

#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "qt/qt_platform.h"
#include "qt/toolpath_window.h"
#include "qt/window_program.h"
#include "testing/bmp_builder.h"
#include "testing/temp_folder.h"

namespace pelk::qt {
namespace {

class ToolpathWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Every test in the folder of this run, which is the start folder.
  void init() { folder_.Enter(); }

  void TheButtonOpensAWindowThatShowsTheDotsWhereTheMovesAre() {
    WriteBinaryFile("job.bmp", BuildBmp(OneBitBmp({"0110", "1001", "0000"})));
    std::filesystem::copy_file(std::filesystem::path(PELK_SOURCE_DIR) / "examples/hobby.pkp", "hobby.pkp");
    QtPlatform platform;
    WindowProgram program(platform);
    program.Start();
    program.Window.show();
    program.App.RunCommand([&] { program.Form.OpenPictureFile(std::filesystem::absolute("job.bmp")); });
    program.App.RunCommand([&] { program.Form.ChoosePostProcessorFile(std::filesystem::absolute("hobby.pkp")); });
    program.App.RunCommand([&] { program.Form.CheckBox12.Click(); });  // every point on its own

    auto* button = program.Window.findChild<QToolButton*>(QStringLiteral("SpeedButton10"));
    QVERIFY(button != nullptr);
    QVERIFY(!button->toolTip().isEmpty());
    QVERIFY(button->x() > 571 && button->x() + button->width() < 686);  // between the buttons beside it
    QTest::mouseClick(button, Qt::LeftButton);
    ToolpathWindow* window = program.Window.Toolpath();
    QVERIFY(window->isVisible());
    window->resize(500, 420);
    QTest::qWait(50);
    QCoreApplication::processEvents();

    const ToolpathView& view = program.Form.Toolpath;
    const ToolpathMoves* moves = view.Moves();
    QVERIFY(moves != nullptr);
    QCOMPARE(moves->Size(), std::size_t{8});
    const QImage shot = window->Canvas()->grab().toImage();
    QCOMPARE(shot.width(), view.View().Width);
    // Every move's dot is the moves' dark blue at its centre.
    for (std::size_t i = 0; i < moves->Size(); ++i) {
      const int x = static_cast<int>(view.View().PixelX(moves->StartX()[i]));
      const int y = static_cast<int>(view.View().PixelY(moves->Y()[i]));
      QCOMPARE(shot.pixelColor(x, y).name(), QStringLiteral("#1a237e"));
    }
    // Between dots of a row, where no move is, it is not.
    const int between = static_cast<int>(view.View().PixelX((moves->StartX()[0] + moves->StartX()[1]) / 2));
    const int row = static_cast<int>(view.View().PixelY(moves->Y()[0])) - 2 -
                    static_cast<int>(0.4 * 0.5 * view.View().PixelsPerMm);
    QVERIFY(shot.pixelColor(between, row).name() != QStringLiteral("#1a237e"));
  }

  void AClickInTheSlidersGrooveMovesATwentiethAndAFieldThatIsNoNumberIsNamed() {
    // 20000 points, each on its own.
    WriteBinaryFile("dense.bmp", BuildBmp(OneBitBmp(std::vector<std::string>(100, std::string(200, '0')))));
    std::filesystem::copy_file(std::filesystem::path(PELK_SOURCE_DIR) / "examples/hobby.pkp", "hobby.pkp",
                               std::filesystem::copy_options::overwrite_existing);
    QtPlatform platform;
    WindowProgram program(platform);
    program.Start();
    program.Window.show();
    program.App.RunCommand([&] { program.Form.OpenPictureFile(std::filesystem::absolute("dense.bmp")); });
    program.App.RunCommand([&] { program.Form.ChoosePostProcessorFile(std::filesystem::absolute("hobby.pkp")); });
    program.App.RunCommand([&] { program.Form.CheckBox12.Click(); });
    program.App.RunCommand([&] { program.Form.SpeedButton10.Click(); });
    ToolpathWindow* window = program.Window.Toolpath();
    QVERIFY(window->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(program.Form.Toolpath.Total(), std::size_t{20000});

    auto* slider = window->findChild<QSlider*>(QStringLiteral("ToolpathSlider"));
    QVERIFY(slider != nullptr);
    QCOMPARE(slider->value(), slider->maximum());
    QCOMPARE(slider->pageStep(), 1000);
    // Left of the handle, in the groove.
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() / 4, slider->height() / 2));
    QTRY_COMPARE(slider->value(), 19000);
    QCOMPARE(program.Form.Toolpath.Shown(), std::size_t{19000});
    QTest::keyClick(slider, Qt::Key_PageDown);
    QCOMPARE(slider->value(), 18000);

    // A field that is no number: the window names it in the window's texts.
    program.App.RunCommand([&] { program.Form.Edit4.SetText(""); });
    program.App.RunCommand([&] { program.Form.UpdateToolpath(); });
    auto* note = window->findChild<QLabel*>(QStringLiteral("ToolpathNote"));
    QVERIFY(note != nullptr && note->isVisible());
    QCOMPARE(note->text(), QString::fromUtf8("XY előtolás: '' nem szám"));
  }

 private:
  TempFolder folder_;
};

}  // namespace
}  // namespace pelk::qt

QTEST_MAIN(pelk::qt::ToolpathWindowTest)
#include "toolpath_window_test.moc"
