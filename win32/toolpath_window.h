#pragma once
// The toolpath window: a resizable window of its own that draws TMainForm::Toolpath and
// passes the wheel, dragging, the pointer, the slider and the buttons to it. While it is
// open it follows the job: now and then it asks the form whether the picture, the
// post-processor or a field changed, between commands.

#include <windows.h>

#include <cstddef>

#include "toolpath/toolpath_raster.h"
#include "ui/toolpath_window_layout.h"
#include "ui/main_form.h"

namespace pelk::win32 {

class ToolpathWindow {
 public:
  ToolpathWindow(TMainForm& form, HWND owner);
  ~ToolpathWindow();
  ToolpathWindow(const ToolpathWindow&) = delete;
  ToolpathWindow& operator=(const ToolpathWindow&) = delete;

  HWND Handle() const { return window_; }
  HWND Canvas() const { return canvas_; }
  HWND PlayButton() const { return play_; }
  HWND Slider() const { return slider_; }
  /// The dots' sizes of a job of depth from the grey, under the totals (hidden otherwise).
  HWND Dots() const { return dots_; }
  bool Visible() const { return IsWindowVisible(window_) != FALSE; }
  /// The pixels last drawn on the canvas, bytes R, G, B, A.
  const RgbaImage& Drawn() const { return pixels_; }
  /// Closes the window as its close button does.
  void Close();
  /// Handles the window's own keys (Tab between its controls); true when taken.
  bool PreTranslate(MSG& message);

 private:
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleCanvas(UINT message, WPARAM wParam, LPARAM lParam);
  HWND WindowOf(ToolpathPart part) const;
  void Arrange();
  void Show();
  void Follow();
  void PaintCanvas(HDC dc);

  TMainForm& form_;
  ToolpathView& view_;
  HWND window_ = nullptr;
  HWND canvas_ = nullptr;
  HWND note_ = nullptr;
  HWND slider_ = nullptr;
  HWND play_ = nullptr;
  HWND fit_ = nullptr;
  HWND pointer_ = nullptr;
  HWND moment_ = nullptr;
  HWND totals_ = nullptr;
  HWND dots_ = nullptr;
  bool dotsShown_ = false;  // the dots' row is laid out
  HFONT font_ = nullptr;
  RgbaImage pixels_;
  std::size_t drawn_ = static_cast<std::size_t>(-1);  // the view's revision drawn
  bool dragging_ = false;
  bool tracking_ = false;  // the pointer's leaving is asked for
  POINT last_{};
  bool showing_ = false;
};

}  // namespace pelk::win32
