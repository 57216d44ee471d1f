#pragma once
// The window program put together: the application object, the form with its controls,
// the binding and the window, on a Qt platform. The program's main and the screenshot tool
// build the same window from it.

#include "platform/application.h"
#include "qt/binding.h"
#include "qt/main_window.h"
#include "qt/qt_platform.h"
#include "ui/main_form.h"

namespace pelk::qt {

class WindowProgram {
 public:
  /// The platform must outlive the program. A QApplication must exist.
  explicit WindowProgram(QtPlatform& platform);
  ~WindowProgram();
  WindowProgram(const WindowProgram&) = delete;
  WindowProgram& operator=(const WindowProgram&) = delete;

  /// Runs the window's creation handler (language file, default settings, folder memory,
  /// last post-processor); its failures are shown and the window opens all the same.
  void Start();

  QtPlatform& Plat;
  Application App;
  TMainForm Form;
  Binding Binder;
  MainWindow Window;

 private:
  bool closeRequested_ = false;  // the window manager asked to close; the exit command runs
  bool exited_ = false;          // the exit command has saved everything and may close
};

}  // namespace pelk::qt
