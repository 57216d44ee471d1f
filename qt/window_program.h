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

  QtPlatform& Plat;
  Application App;
  TMainForm Form;
  Binding Binder;
  MainWindow Window;
};

}  // namespace pelk::qt
