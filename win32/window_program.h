#pragma once
// The window program put together: the application object, the form with its controls,
// the binding and the window, on the Windows platform. The program's main and the tests
// build the same window from it.

#include "platform/application.h"
#include "ui/main_form.h"
#include "win32/binding.h"
#include "win32/main_window.h"
#include "win32/win32_platform.h"

namespace pelk::win32 {

class WindowProgram {
 public:
  /// The platform must outlive the program.
  explicit WindowProgram(Win32Platform& platform);
  ~WindowProgram();
  WindowProgram(const WindowProgram&) = delete;
  WindowProgram& operator=(const WindowProgram&) = delete;

  /// Runs the window's creation handler (language file, default settings, folder memory,
  /// last post-processor); its failures are shown and the window opens all the same.
  void Start();

  Win32Platform& Plat;
  Application App;
  TMainForm Form;
  Binding Binder;
  MainWindow Window;

 private:
  bool closeRequested_ = false;  // the window manager asked to close; the exit command runs
  bool exited_ = false;          // the exit command has saved everything and may close
};

}  // namespace pelk::win32
