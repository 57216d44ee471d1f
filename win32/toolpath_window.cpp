/*
 * Shows the form's toolpath view in a window of its own: a canvas for the drawing and, under it,
 * rows of controls laid out from the shared layout table. Input goes one way and display the
 * other: the window procedures hand clicks, wheel, drags, slider moves and timer ticks to the
 * view, and the view calls back through OnShow, upon which Show copies its state into the controls
 * and invalidates the canvas. Painting reuses the last pixels until the view's revision or the
 * canvas size changes. Closing hides the window and keeps it for the next showing; the destructor
 * destroys it.
 */
#include "win32/toolpath_window.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/language_texts.h"
#include "ui/toolpath_window_layout.h"
#include "win32/binding.h"
#include "win32/gdi_pictures.h"
#include "win32/win32_text.h"
#include "win32/window_data.h"

namespace pelk::win32 {

namespace {

constexpr UINT_PTR FollowTimer = 1;
constexpr UINT_PTR PlayTimer = 2;
constexpr UINT FollowMilliseconds = 700;  // how often an open window looks for a changed job
// The same number sets the timer and, as 40 / 1000.0 = 0.04 seconds, the step given to PlayTick,
// so a late tick still advances playing by 0.04 seconds.
constexpr UINT PlayMilliseconds = 40;
constexpr int PlayId = 101, FitId = 102;
constexpr const wchar_t* WindowClass = L"PelkToolpathWindow";
constexpr const wchar_t* CanvasClass = L"PelkToolpathCanvas";

// Leaves a text that is already shown alone, so that the frequent calls from Show do not repaint
// it. The comparison sees at most 511 characters; a longer text counts as different and is set
// again at each call.
void SetText(HWND window, const std::string& text) {
  const std::wstring wide = Wide(text);
  wchar_t shown[512] = {};
  GetWindowTextW(window, shown, 512);
  if (wide != shown) SetWindowTextW(window, wide.c_str());
}

}  // namespace

ToolpathWindow::ToolpathWindow(TMainForm& form, HWND owner) : form_(form), view_(form.Toolpath) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  Register({WindowClass, OwnedWindowProc<ToolpathWindow, &ToolpathWindow::window_, &ToolpathWindow::Handle>,
            COLOR_BTNFACE, true});
  // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK: without it the second press would come as a plain
  // WM_LBUTTONDOWN and HandleCanvas would not fit the drawing.
  Register({CanvasClass, OwnedWindowProc<ToolpathWindow, &ToolpathWindow::canvas_, &ToolpathWindow::HandleCanvas>,
            NoBackground, false, false, CS_DBLCLKS});
  const int dpi = DpiOf(owner);
  // Made without WS_VISIBLE: it stays hidden until Show finds the view visible.
  window_ = CreateWindowExW(WS_EX_CONTROLPARENT, WindowClass, L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                            CW_USEDEFAULT, Scale(900, dpi), Scale(640, dpi), owner, nullptr, instance, this);
  font_ = MakePixelFont(Scale(12, dpi), false);
  // Children start as 10 x 10 at the corner; their real places come from Arrange, so it has to run
  // once all of them are made.
  auto child = [&](const wchar_t* type, DWORD style, int id = 0) {
    HWND made = CreateWindowExW(0, type, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, 0, 0, 10, 10, window_,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, this);
    SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return made;
  };
  canvas_ = child(CanvasClass, 0);
  // A child of the canvas, not of the window, so Arrange places it in canvas coordinates and it
  // lies over the drawing.
  note_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_CENTER | SS_NOPREFIX, 0, 0, 10, 10, canvas_, nullptr, instance,
                          nullptr);
  SendMessageW(note_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  play_ = child(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, PlayId);
  slider_ = child(TRACKBAR_CLASSW, WS_TABSTOP | TBS_HORZ | TBS_NOTICKS);
  fit_ = child(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, FitId);
  moment_ = child(L"STATIC", SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE);
  pointer_ = child(L"STATIC", SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE);
  totals_ = child(L"STATIC", SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE);
  dots_ = child(L"STATIC", SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE);
  // Hidden to agree with dotsShown_, which starts false; Show changes the two together.
  ShowWindow(dots_, SW_HIDE);
  Arrange();
  view_.OnShow = [this] { Show(); };
  Show();
}

// The callback holds this object, so it is cleared before anything goes. The window may already be
// gone, since Windows destroys owned windows with their owner. The font is deleted last, after the
// controls that use it.
ToolpathWindow::~ToolpathWindow() {
  view_.OnShow = nullptr;
  if (IsWindow(window_)) DestroyWindow(window_);
  if (font_ != nullptr) DeleteObject(font_);
}

// Goes through WM_CLOSE, so the timers and the view's visibility are handled in one place, in
// Handle. A hidden window is left as it is.
void ToolpathWindow::Close() {
  if (IsWindow(window_) && IsWindowVisible(window_)) SendMessageW(window_, WM_CLOSE, 0, 0);
}

// Takes only messages whose top-level window is this one. IsDialogMessageW also dispatches what it
// takes, so the caller must not dispatch a message again after true.
bool ToolpathWindow::PreTranslate(MSG& message) {
  if (!IsWindow(window_) || GetAncestor(message.hwnd, GA_ROOT) != window_) return false;
  return IsDialogMessageW(window_, &message) != FALSE;
}

HWND ToolpathWindow::WindowOf(ToolpathPart part) const {
  return ControlOf<HWND>(part, {play_, slider_, fit_, moment_, pointer_, totals_, dots_});
}

// Places the canvas and the control rows for the present client size and dotsShown_. At 96 dpi,
// with a height of 600 and two rows, the canvas gets 600 - 2 * 26 - 6 = 542 pixels, and the rows
// start at 545 and 571.
void ToolpathWindow::Arrange() {
  RECT area;
  GetClientRect(window_, &area);
  const int dpi = DpiOf(window_);
  const int gap = Scale(6, dpi), row = Scale(26, dpi);
  const int width = area.right, height = area.bottom;
  // The rows of the layout under the drawing; the dots' row only for a job that has dots
  // of their own depth.
  std::vector<const std::vector<ToolpathCell>*> rows;
  for (const std::vector<ToolpathCell>& cells : ToolpathLayout::Rows()) {
    if (cells.front().Part != ToolpathPart::Dots || dotsShown_) rows.push_back(&cells);
  }
  const int controlsTop = std::max(0, height - static_cast<int>(rows.size()) * row - gap);
  MoveWindow(canvas_, 0, 0, width, controlsTop, TRUE);
  // Two rows high around the canvas's middle: for a canvas of 542 it spans 245 to 297.
  MoveWindow(note_, gap, std::max(0, controlsTop / 2 - row), std::max(0, width - 2 * gap), 2 * row, TRUE);
  // Buttons and the slider a little lower than a row, texts a row high; the buttons and
  // the pointer's text of a width of their own, the stretching part taking the rest.
  auto widthOf = [&](ToolpathPart part) {
    return part == ToolpathPart::Pointer ? Scale(260, dpi) : Scale(90, dpi);
  };
  auto heightOf = [&](ToolpathPart part) {
    const bool control = part == ToolpathPart::Play || part == ToolpathPart::Slider || part == ToolpathPart::Fit;
    return control ? row - 2 : row;
  };
  int y = controlsTop + gap / 2;
  for (const std::vector<ToolpathCell>* cells : rows) {
    // From the left up to the stretching part, from the right after it.
    int left = gap, right = width - gap;
    // The cell count stands for "no stretching part". Then the first loop places the whole row
    // from the left, and neither the loop from the right nor the final stretch runs.
    std::size_t stretching = cells->size();
    for (std::size_t i = 0; i < cells->size() && stretching == cells->size(); ++i) {
      const ToolpathCell& cell = (*cells)[i];
      if (cell.Stretches) {
        stretching = i;
        continue;
      }
      MoveWindow(WindowOf(cell.Part), left, y, widthOf(cell.Part), heightOf(cell.Part), TRUE);
      left += widthOf(cell.Part) + gap;
    }
    // Counts down to the cell just after the stretching one: with 4 cells and the stretching one
    // at 1, it places 3 and then 2.
    for (std::size_t i = cells->size(); i-- > stretching + 1;) {
      const ToolpathCell& cell = (*cells)[i];
      right -= widthOf(cell.Part);
      MoveWindow(WindowOf(cell.Part), right, y, widthOf(cell.Part), heightOf(cell.Part), TRUE);
      right -= gap;
    }
    // The stretching part gets what is left: in a width of 900 at 96 dpi, with one 90 pixel button
    // on each side, it runs from 102 to 798. In a window too narrow its width stops at 0.
    if (stretching < cells->size()) {
      const ToolpathPart part = (*cells)[stretching].Part;
      MoveWindow(WindowOf(part), left, y, std::max(0, right - left), heightOf(part), TRUE);
    }
    y += row;
  }
}

// A tick that comes at a bad moment is just dropped; the timer repeats, so the next one looks
// again.
void ToolpathWindow::Follow() {
  // Between commands only: a generation that shows its progress lets timers run.
  if (form_.App.InCommand() || form_.App.Busy()) return;
  form_.App.RunCommand([this] { form_.UpdateToolpath(); });
}

// Brings the whole window in line with the view, and may be called at any time and repeatedly.
// While showing_ is set, WM_HSCROLL is ignored, so that filling the slider is not taken for a seek
// by the user.
void ToolpathWindow::Show() {
  showing_ = true;
  SetText(window_, Texts.CaptionToolpathWindow);
  SetText(play_, view_.Playing() ? Texts.CaptionToolpathPause : Texts.CaptionToolpathPlay);
  SetText(fit_, Texts.CaptionToolpathFit);
  const std::size_t total = view_.Total();
  SendMessageW(slider_, TBM_SETRANGEMIN, FALSE, 0);
  // The range goes before the position, because a trackbar holds its position within the range it
  // has at that moment.
  SendMessageW(slider_, TBM_SETRANGEMAX, TRUE, view_.SliderSteps());
  SendMessageW(slider_, TBM_SETPOS, TRUE, view_.SliderPosition());
  EnableWindow(slider_, total > 0);
  EnableWindow(play_, total > 0);
  SetText(pointer_, view_.PointerText());
  SetText(moment_, view_.MomentText());
  SetText(totals_, view_.TotalsText());
  // The dots' sizes of a job of depth from the grey, with the warning in red.
  const std::string& warning = view_.DotsWarning();
  SetText(dots_, view_.DotsText() + (warning.empty() ? "" : "   " + warning));
  // Acts only when the row has to appear or vanish. The flag is turned before Arrange, which reads
  // it to count the rows.
  if (dotsShown_ != !view_.DotsText().empty()) {
    dotsShown_ = !dotsShown_;
    ShowWindow(dots_, dotsShown_ ? SW_SHOWNA : SW_HIDE);
    Arrange();
  }
  InvalidateRect(dots_, nullptr, TRUE);
  SetText(note_, view_.Note());
  ShowWindow(note_, view_.Note().empty() ? SW_HIDE : SW_SHOWNA);
  if (view_.Playing()) {
    // Setting a timer whose id is in use replaces it, so repeated calls while playing leave one
    // timer, with its 40 ms started afresh.
    SetTimer(window_, PlayTimer, PlayMilliseconds, nullptr);
  } else {
    KillTimer(window_, PlayTimer);
  }
  // Only a difference between the view and the real window shows or hides it, so a refresh does
  // not activate an open window again. The follow timer is started and stopped with it.
  const bool visible = IsWindowVisible(window_) != FALSE;
  if (view_.Visible() && !visible) {
    ShowWindow(window_, SW_SHOWNORMAL);
    SetTimer(window_, FollowTimer, FollowMilliseconds, nullptr);
  } else if (!view_.Visible() && visible) {
    KillTimer(window_, FollowTimer);
    ShowWindow(window_, SW_HIDE);
  }
  InvalidateRect(canvas_, nullptr, FALSE);
  showing_ = false;
}

void ToolpathWindow::PaintCanvas(HDC dc) {
  RECT area;
  GetClientRect(canvas_, &area);
  // A repaint after being uncovered uses the stored pixels again. The initial drawn_ is the
  // largest size_t, so that the first paint draws.
  if (drawn_ != view_.Revision() || pixels_.Width != area.right || pixels_.Height != area.bottom) {
    view_.Draw(pixels_);
    drawn_ = view_.Revision();
  }
  // WM_ERASEBKGND paints nothing, so this fill covers whatever part of the canvas the pixels do
  // not reach.
  FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  if (pixels_.Width <= 0 || pixels_.Height <= 0) return;
  // A DIB's bytes are blue, green, red: the view's red and blue change places.
  std::vector<std::uint32_t> bgra(pixels_.Pixels.size());
  for (std::size_t i = 0; i < bgra.size(); ++i) {
    const std::uint32_t p = pixels_.Pixels[i];
    // Green and alpha stay in place: 0xFF112233 becomes 0xFF332211.
    bgra[i] = (p & 0xFF00FF00U) | ((p & 0xFFU) << 16) | ((p >> 16) & 0xFFU);
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = pixels_.Width;
  // A negative height means the first row is the top one; a positive height would show the drawing
  // upside down.
  info.bmiHeader.biHeight = -pixels_.Height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  StretchDIBits(dc, 0, 0, pixels_.Width, pixels_.Height, 0, 0, pixels_.Width, pixels_.Height, bgra.data(), &info,
                DIB_RGB_COLORS, SRCCOPY);
}

LRESULT ToolpathWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      Arrange();
      if (canvas_ != nullptr) {
        RECT area;
        // Read after Arrange, which has just given the canvas its new size; the view needs the
        // canvas's size, not the window's.
        GetClientRect(canvas_, &area);
        view_.Resize(area.right, area.bottom);
      }
      return 0;
    case WM_GETMINMAXINFO: {
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      limits->ptMinTrackSize = POINT{Scale(320, DpiOf(window_)), Scale(260, DpiOf(window_))};
      return 0;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == PlayId && HIWORD(wParam) == BN_CLICKED) view_.TogglePlay();
      if (LOWORD(wParam) == FitId && HIWORD(wParam) == BN_CLICKED) view_.Fit();
      return 0;
    case WM_HSCROLL:
      // The position is asked of the slider, since wParam carries it only for some scroll codes,
      // and there in 16 bits.
      if (reinterpret_cast<HWND>(lParam) == slider_ && !showing_) {
        view_.SeekSlider(static_cast<int>(SendMessageW(slider_, TBM_GETPOS, 0, 0)),
                         static_cast<int>(SendMessageW(slider_, TBM_GETRANGEMAX, 0, 0)));
      }
      return 0;
    case WM_CTLCOLORSTATIC:
      if (reinterpret_cast<HWND>(lParam) == dots_ && !view_.DotsWarning().empty()) {
        // The default handling comes first because it sets the colours of the dc itself; the red
        // then replaces its text colour, and its brush is still returned for the background.
        const LRESULT brush = DefWindowProcW(window_, message, wParam, lParam);
        SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0xC6, 0x28, 0x28));
        return brush;
      }
      break;
    case WM_TIMER:
      if (wParam == FollowTimer) Follow();
      if (wParam == PlayTimer) view_.PlayTick(PlayMilliseconds / 1000.0);
      return 0;
    // Does not reach DefWindowProcW, which would destroy the window and its controls.
    case WM_CLOSE:
      KillTimer(window_, FollowTimer);
      KillTimer(window_, PlayTimer);
      view_.SetVisible(false);
      ShowWindow(window_, SW_HIDE);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT ToolpathWindow::HandleCanvas(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      const Painting painting(canvas_);
      PaintCanvas(painting.Dc());
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_MOUSEWHEEL: {
      POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // Wheel messages carry screen coordinates, unlike the other mouse messages here.
      ScreenToClient(canvas_, &at);
      // One notch is 120, so it gives 1.0; a finer wheel gives fractions, such as 0.5 for 60, and
      // turning back gives negative values.
      view_.Zoom(at.x, at.y, GET_WHEEL_DELTA_WPARAM(wParam) / 120.0);
      return 0;
    }
    case WM_LBUTTONDOWN:
      dragging_ = true;
      last_ = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // The capture keeps moves and the release coming when the pointer leaves the canvas during a
      // drag; the focus brings the wheel's messages here.
      SetCapture(canvas_);
      SetFocus(canvas_);
      return 0;
    case WM_MOUSEMOVE: {
      const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // One request yields one WM_MOUSELEAVE, which clears tracking_, so the next move over the
      // canvas asks again.
      if (!tracking_) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, canvas_, 0};
        tracking_ = TrackMouseEvent(&track) != FALSE;
      }
      if (dragging_) {
        // Pans by the step since the last move, not since the press: from (100, 50) to (104, 47)
        // is 4 and -3.
        view_.Pan(at.x - last_.x, at.y - last_.y);
        last_ = at;
      }
      view_.PointerAt(at.x, at.y);
      return 0;
    }
    case WM_LBUTTONUP:
      dragging_ = false;
      ReleaseCapture();
      return 0;
    case WM_LBUTTONDBLCLK:
      view_.Fit();
      return 0;
    case WM_MOUSELEAVE:
      tracking_ = false;
      view_.Leave();
      return 0;
    case WM_SETCURSOR:
      SetCursor(LoadCursorW(nullptr, dragging_ ? IDC_SIZEALL : IDC_CROSS));
      // TRUE ends the handling here; otherwise the default would put the class's cursor back.
      return TRUE;
    default:
      break;
  }
  return DefWindowProcW(canvas_, message, wParam, lParam);
}

}  // namespace pelk::win32
