// The window program: the main window on Qt.

#include <QApplication>

#include "platform/application.h"
#include "qt/qt_platform.h"
#include "qt/qt_text.h"
#include "qt/window_program.h"
#include "settings/start_dir.h"

int main(int argc, char* argv[]) {
  // The folder the program was started in, where its own files are: taken before any window.
  pelk::TakeStartDir();
  QApplication qtApplication(argc, argv);
  // The title names the application; it is not set as the display name, which X11 would
  // append to the window's caption.
  QApplication::setApplicationName(pelk::qt::ToQString(pelk::Application::Title));

  pelk::qt::QtPlatform platform;
  pelk::qt::WindowProgram program(platform);
  program.Start();
  program.Window.show();
  return QApplication::exec();
}
