#pragma once
// The window program put together: the application object, the form with its controls,
// the binding and the window, on a Qt platform. The program's main and the screenshot tool
// build the same window from it.

#include <QTranslator>
#include <memory>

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
  /// last post-processor); its failures are shown and the window opens all the same. With
  /// Hungarian texts Qt's own texts (file dialogs, standard buttons) are Hungarian too.
  void Start();

  /// Whether Qt's own Hungarian texts were found and are in use.
  bool QtTextsHungarian() const { return qtTexts_ != nullptr; }

  QtPlatform& Plat;
  Application App;
  TMainForm Form;
  Binding Binder;
  MainWindow Window;

 private:
  std::unique_ptr<QTranslator> qtTexts_;
  bool closeRequested_ = false;  // the window manager asked to close; the exit command runs
  bool exited_ = false;          // the exit command has saved everything and may close
};

}  // namespace pelk::qt
