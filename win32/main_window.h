#pragma once
// The main window: a fixed 800 x 558 client area with the tool bar, the panels with their
// fields, boxes and pictures, the preview and the two status bars, every control made from
// the window's layout (ui/main_window_layout.h, in pixels of a 96 dpi screen, scaled to the
// window's screen) and bound to its control object of TMainForm.

#include <windows.h>

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "ui/main_form.h"
#include "ui/main_window_layout.h"
#include "win32/binding.h"

namespace pelk::win32 {

class ToolpathWindow;

/// Control windows at positions of a 96 dpi screen, with fonts of a size in such pixels:
/// placed at the window's scale, and placed again when the window moves to a screen of
/// another scale.
class Placement {
 public:
  Placement() = default;
  ~Placement();
  Placement(const Placement&) = delete;
  Placement& operator=(const Placement&) = delete;

  /// Makes a child window at `place` in its parent's 96 dpi pixels.
  HWND Add(const wchar_t* className, const wchar_t* text, DWORD style, DWORD exStyle, HWND parent, RECT place,
           int fontPixels, bool bold);
  /// Places every window again at the scale `dpi`.
  void Rescale(int dpi);
  int Dpi() const { return dpi_; }
  void SetDpi(int dpi) { dpi_ = dpi; }
  HFONT Font(int pixels, bool bold);

 private:
  struct Placed {
    HWND Window;
    RECT Place;
    int FontPixels;
    bool Bold;
  };
  std::vector<Placed> placed_;
  std::map<std::pair<int, bool>, HFONT> fonts_;
  int dpi_ = 96;
};

class MainWindow {
 public:
  static constexpr int ClientWidth = MainWindowLayout::ClientWidth;
  static constexpr int ClientHeight = MainWindowLayout::ClientHeight;
  static constexpr const wchar_t* ClassName = L"PelkMainWindow";

  /// Builds every control window of the form and binds it to its control. The window is
  /// made hidden; Show shows it.
  MainWindow(TMainForm& form, Binding& binding);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  HWND Handle() const { return window_; }
  void Show(int how = SW_SHOWNORMAL);

  /// Asked when the window manager wants the window closed: the window closes only when it
  /// answers true. Without it the request is refused, so nothing is lost by closing.
  std::function<bool()> OnCloseRequest;
  /// Closes the window without asking OnCloseRequest: for the exit command.
  void CloseWithoutAsking();
  /// Whether the window has been closed (destroyed).
  bool Closed() const { return window_ == nullptr; }

  /// The progress display over the lower status bar and the button beside it that stops
  /// the command, hidden while no command shows progress.
  HWND ProgressBar() const { return progress_; }
  HWND CancelButton() const { return cancel_; }
  /// The name of the run's step, left of the progress bar while a run names one.
  HWND ProgressStep() const { return step_; }
  ToolpathWindow* Toolpath() const { return toolpath_; }
  /// Files dropped on the window: opened once the drop is over, one command each.
  void DropFiles(std::vector<std::filesystem::path> files);

  /// Runs the window's messages until it is closed; the keys of the window and moving
  /// between the controls with Tab are handled here.
  int RunMessageLoop();
  /// Handles a message the way the loop does; true when it was taken (keys, Tab).
  bool PreTranslate(MSG& message);

 private:
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  /// Makes the control window of every place of the layout and binds it to its control.
  void Build(const MainWindowLayout& layout);

  TMainForm& form_;
  Binding& binding_;
  Placement placement_;
  HWND window_ = nullptr;
  HWND progress_ = nullptr;
  HWND cancel_ = nullptr;
  HWND step_ = nullptr;
  ToolpathWindow* toolpath_ = nullptr;
  bool closingWithoutAsking_ = false;
  std::vector<std::vector<std::filesystem::path>> drops_;
};

/// The first message of the window program's own.
inline constexpr UINT DroppedFilesMessage = WM_APP + 1;

}  // namespace pelk::win32
