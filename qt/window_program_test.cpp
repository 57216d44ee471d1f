// The window program's life: a close request of the window manager runs the exit command,
// so the default settings and the folder memory are written before the window closes.

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <string>
#include <vector>

#include "generation/generation_run.h"
#include "model/language_texts.h"
#include "qt/qt_platform.h"
#include "qt/qt_text.h"
#include "qt/window_program.h"
#include "testing/bmp_builder.h"
#include "testing/temp_folder.h"

namespace pelk::qt {
namespace {

class WindowProgramTest : public QObject {
  Q_OBJECT

 private slots:
  // Every test in the folder of this run, which is the start folder.
  void init() { folder_.Enter(); }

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

  // The box a run ends with is answered as any box: Return closes it, and the run's
  // progress display has gone before it.
  void TheSuccessBoxOfARunClosesWithReturn() {
    QtPlatform platform;
    WindowProgram program(platform);
    program.Start();
    program.Window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&program.Window));
    const std::filesystem::path folder = std::filesystem::current_path();
    WriteBinaryFile(folder / "dots.bmp", BuildBmp(OneBitBmp(std::vector<std::string>(50, "1010110"))));
    WriteBinaryFile(folder / "small.pkp", "{format\r\n[ext]nc\r\n}\r\n{moving\r\nG0 X[xa] Y[ya]\r\n}\r\n");
    program.App.RunCommand([&] { program.Form.OpenPictureFile(folder / "dots.bmp"); });
    program.App.RunCommand([&] { program.Form.ChoosePostProcessorFile(folder / "small.pkp"); });

    // What a person does with each window the command shows: takes the name the save
    // dialog proposes (the picture's), and presses Return on the box (at most three times, then it is closed
    // by force, so that the test ends either way).
    QString boxText;
    bool progressShownWithBox = true;
    int returns = 0;
    QTimer person;
    QObject::connect(&person, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        static_cast<QDialog*>(dialog)->accept();
      } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        boxText = box->text();
        progressShownWithBox = program.Window.ProgressBar()->isVisible() || program.Window.CancelButton()->isVisible();
        if (++returns > 3) {
          box->done(0);
          return;
        }
        QTest::keyClick(box, Qt::Key_Return);
      }
    });
    person.start(20);
    program.App.RunCommand([&] { program.Form.FileSave(); });
    person.stop();
    QCOMPARE(boxText, ToQString(Texts.MsgProgramSaved));
    QCOMPARE(returns, 1);
    QVERIFY(!progressShownWithBox);
    QVERIFY2(std::filesystem::exists(folder / "dots.nc"), (folder / "dots.nc").string().c_str());
    QVERIFY(!program.App.Busy() && !platform.ShowingProgress());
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
