#pragma once
// The main window: a fixed 800 x 558 client area with the tool bar, the panels with their
// fields, boxes and pictures, the preview and the two status bars, every control made from
// the window's layout (ui/main_window_layout.h) and bound to its control object of TMainForm.

#include <QWidget>
#include <functional>

#include "ui/main_form.h"
#include "ui/main_window_layout.h"

class QProgressBar;
class QPushButton;

namespace pelk::qt {

class Binding;
class ToolpathWindow;

class MainWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int ClientWidth = MainWindowLayout::ClientWidth;
  static constexpr int ClientHeight = MainWindowLayout::ClientHeight;

  /// Builds every widget of the form and binds it to its control.
  MainWindow(TMainForm& form, Binding& binding, QWidget* parent = nullptr);

  /// Asked when the window manager wants the window closed: the window closes only when it
  /// answers true. Without it the request is refused, so nothing is lost by closing.
  std::function<bool()> OnCloseRequest;
  /// Closes the window without asking OnCloseRequest: for the exit command, which has saved
  /// what it must (and may itself be what OnCloseRequest runs).
  void CloseWithoutAsking();

  /// The progress display over the lower status bar and the button beside it that stops
  /// the command, hidden while no command shows progress.
  QProgressBar* ProgressBar() const { return progress_; }
  QPushButton* CancelButton() const { return cancel_; }
  /// The toolpath window, shown while TMainForm::Toolpath is visible.
  ToolpathWindow* Toolpath() const { return toolpath_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Files dropped on the window are opened as their buttons would open them.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void Build(const MainWindowLayout& layout);

  TMainForm& form_;
  Binding& binding_;
  QProgressBar* progress_ = nullptr;
  QPushButton* cancel_ = nullptr;
  ToolpathWindow* toolpath_ = nullptr;
  bool closingWithoutAsking_ = false;
};

}  // namespace pelk::qt
