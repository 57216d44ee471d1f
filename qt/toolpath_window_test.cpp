// The toolpath window in the real binding: its button on the tool bar opens it, and the
// drawing it shows has the job's dots where the moves are.

#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <string>

#include "qt/qt_platform.h"
#include "qt/toolpath_window.h"
#include "qt/window_program.h"
#include "settings/start_dir.h"
#include "testing/bmp_builder.h"
#include "testing/temp_folder.h"

namespace pelk::qt {
namespace {

class ToolpathWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Every test in the folder of this run, which is the start folder.
  void init() {
    folder_.Enter();
    TakeStartDir();
  }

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

 private:
  TempFolder folder_;
};

}  // namespace
}  // namespace pelk::qt

QTEST_MAIN(pelk::qt::ToolpathWindowTest)
#include "toolpath_window_test.moc"
