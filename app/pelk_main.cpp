// The window program: the main window on Qt.

#include <QApplication>
#include <QIcon>
#include <QMessageBox>

#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/version.h"
#include "app/window_command_line.h"
#include "model/text_encoding.h"
#include "platform/application.h"
#include "qt/qt_platform.h"
#include "qt/qt_text.h"
#include "qt/window_program.h"
#include "model/files.h"
#include "settings/start_dir.h"

int main(int argc, char* argv[]) {
  // Read before Qt, so that --help and --version need no display.
  pelk::WindowOptions options;
  try {
    options = pelk::ParseWindowCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::invalid_argument& e) {
    std::cerr << "pelk: " << e.what() << std::endl;
    return 2;
  }
  if (options.Help) {
    std::cout << pelk::WindowUsageText();
    return 0;
  }
  if (options.Version) {
    std::cout << "pelk " << pelk::ProgramVersion << "\n";
    return 0;
  }

  // A window ended by a signal (a kill, the session's end) leaves no temporary file of a
  // program or a settings file it was writing.
  pelk::RemoveTemporaryFilesWhenInterrupted();
  QApplication qtApplication(argc, argv);
  // The title names the application; it is not set as the display name, which X11 would
  // append to the window's caption.
  QApplication::setApplicationName(pelk::qt::ToQString(pelk::Application::Title));
  // The menu entry's name, which desktops match the window with, and its icon when Pelk
  // is installed (no icon otherwise).
  QGuiApplication::setDesktopFileName(QStringLiteral("pelk"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("pelk")));
  if (options.UserFolder) {
    // Started from the menu: its files go to a folder of its own, not the home folder.
    try {
      pelk::EnterUserFolder();
    } catch (const std::exception& e) {
      // The message is a Windows-1250 text, as every message of the system is.
      std::cerr << "pelk: " << pelk::Utf8FromCp1250(e.what()) << std::endl;
      QMessageBox::critical(nullptr, pelk::qt::ToQString(pelk::Application::Title), pelk::qt::ToQString(e.what()));
      return 1;
    }
  }
  // The folder current now is the one the window takes as its start folder, where its own
  // files are.
  pelk::qt::QtPlatform platform;
  pelk::qt::WindowProgram program(platform);
  program.Start();
  program.Window.show();
  return QApplication::exec();
}
