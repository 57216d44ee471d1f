// The window program: the main window on Qt.

#include <QApplication>
#include <QIcon>
#include <QMessageBox>

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/window_command_line.h"
#include "model/files.h"
#include "model/text_encoding.h"
#include "platform/application.h"
#include "qt/qt_platform.h"
#include "qt/qt_text.h"
#include "qt/window_program.h"

int main(int argc, char* argv[]) {
  std::unique_ptr<QApplication> qtApplication;
  pelk::WindowStartHooks hooks;
  hooks.Tell = [](const std::string& text, bool failure) { (failure ? std::cerr : std::cout) << text << std::flush; };
  hooks.StartToolkit = [&] {
    // A window ended by a signal (a kill, the session's end) leaves no temporary file of a
    // program or a settings file it was writing.
    pelk::RemoveTemporaryFilesWhenInterrupted();
    qtApplication = std::make_unique<QApplication>(argc, argv);
    // The title names the application; it is not set as the display name, which X11 would
    // append to the window's caption.
    QApplication::setApplicationName(pelk::qt::ToQString(pelk::Application::Title));
    // The menu entry's name, which desktops match the window with, and its icon when Pelk
    // is installed (no icon otherwise).
    QGuiApplication::setDesktopFileName(QStringLiteral("pelk"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("pelk")));
  };
  hooks.ShowStartFailure = [](const std::string& message) {
    std::cerr << "pelk: " << pelk::Utf8FromCp1250(message) << std::endl;
    QMessageBox::critical(nullptr, pelk::qt::ToQString(pelk::Application::Title), pelk::qt::ToQString(message));
  };
  if (const std::optional<int> status = pelk::PrepareWindowStart(std::vector<std::string>(argv + 1, argv + argc), hooks)) return *status;

  pelk::qt::QtPlatform platform;
  pelk::qt::WindowProgram program(platform);
  program.Start();
  program.Window.show();
  return QApplication::exec();
}
