#pragma once
// The window program on a Qt platform (ui/window_program.h). The program's main and the
// screenshot tool build the same window from it.

#include <QTranslator>
#include <memory>

#include "qt/binding.h"
#include "qt/main_window.h"
#include "qt/qt_platform.h"
#include "ui/window_program.h"

namespace pelk::qt {

class WindowProgram : public WindowProgramOf<QtPlatform, Binding, MainWindow> {
 public:
  /// The platform must outlive the program. A QApplication must exist.
  explicit WindowProgram(QtPlatform& platform) : WindowProgramOf(platform) {}
  ~WindowProgram();

  /// Runs the window's creation handler (see WindowProgramOf::Start). With Hungarian texts
  /// Qt's own texts (file dialogs, standard buttons) are Hungarian too.
  void Start();

  /// Whether Qt's own Hungarian texts were found and are in use.
  bool QtTextsHungarian() const { return qtTexts_ != nullptr; }

 private:
  std::unique_ptr<QTranslator> qtTexts_;
};

}  // namespace pelk::qt
