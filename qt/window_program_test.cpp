// The window program's life: a close request of the window manager runs the exit command,
// so the default settings and the folder memory are written before the window closes.

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
#include <QTest>
#include <filesystem>

#include "model/language_texts.h"
#include "qt/qt_platform.h"
#include "qt/window_program.h"
#include "settings/start_dir.h"
#include "testing/temp_folder.h"

namespace pelk::qt {
namespace {

class WindowProgramTest : public QObject {
  Q_OBJECT

 private slots:
  // Every test in the folder of this run, which is the start folder.
  void init() {
    folder_.Enter();
    TakeStartDir();
  }

  void ACloseRequestRunsTheExitCommandAndCloses() {
    QtPlatform platform;
    WindowProgram program(platform);
    program.Start();
    program.Window.show();
    program.Form.Edit1.SetText("7");
    QVERIFY(program.Window.close());  // as the window manager asks
    QVERIFY(!program.Window.isVisible());
    QVERIFY(std::filesystem::exists("Pelk.init"));
    QVERIFY(std::filesystem::exists("InitDirs.dirs"));

    // The next start finds what the last one left.
    WindowProgram next(platform);
    next.Start();
    QCOMPARE(QString::fromStdString(next.Form.Edit1.Text()), QStringLiteral("7"));
  }

  void TheExitButtonClosesTheWindow() {
    QtPlatform platform;
    WindowProgram program(platform);
    program.Start();
    program.Window.show();
    program.App.RunCommand([&] { program.Form.SpeedButton5.Click(); });
    QVERIFY(!program.Window.isVisible());
    QVERIFY(std::filesystem::exists("Pelk.init"));
  }

  void QtsOwnTextsAreHungarianWithHungarianTexts() {
    QtPlatform platform;
    {
      WindowProgram program(platform);
      program.Start();
      QVERIFY(program.QtTextsHungarian());
      // The overwrite question's buttons and the file dialog's labels.
      QMessageBox box(QMessageBox::Question, QStringLiteral("Pelk"), QStringLiteral("?"),
                      QMessageBox::Yes | QMessageBox::No);
      QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Igen"));
      QCOMPARE(box.button(QMessageBox::No)->text(), QStringLiteral("&Nem"));
      QVERIFY(QCoreApplication::translate("QFileDialog", "Look in:") != QStringLiteral("Look in:"));
      QVERIFY(QCoreApplication::translate("QFileDialog", "File &name:") != QStringLiteral("File &name:"));
    }
    // Gone with the program: Qt's English texts again.
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));

    // English texts from the language file: Qt's texts stay English.
    std::filesystem::copy_file(std::filesystem::path(PELK_SOURCE_DIR) / "examples/LangFile.txt", "LangFile.txt");
    WindowProgram english(platform);
    english.Start();
    const bool hungarianQt = english.QtTextsHungarian();
    std::filesystem::remove("LangFile.txt");
    Texts = DefaultLanguageTexts();
    QVERIFY(!hungarianQt);
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
  }

 private:
  TempFolder folder_;
};

}  // namespace
}  // namespace pelk::qt

QTEST_MAIN(pelk::qt::WindowProgramTest)
#include "window_program_test.moc"
