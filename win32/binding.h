#pragma once
// The binding between the window's control objects and Win32 controls. User input enters
// through Application::RunCommand; every change of a control is shown on its control
// window through the control's OnShow hook, with its notifications ignored meanwhile, so
// nothing feeds back. Positions are given in pixels of a 96 dpi screen and scaled to the
// window's screen.

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bitmap/bitmap_preview.h"
#include "platform/application.h"
#include "platform/controls.h"

namespace pelk::win32 {

/// Draws a picture of the program's own into the given rectangle (in 96 dpi pixels; the
/// device context is scaled to the screen).
using Drawing = std::function<void(HDC dc, const RECT& area)>;

/// What a control window of the binding hears from its parent: the notifications of
/// WM_COMMAND, owner drawing and a slider's moves. Held in the window's GWLP_USERDATA.
struct Slot {
  std::function<void(int code)> OnCommand;
  std::function<void(const DRAWITEMSTRUCT& item)> OnDraw;
  std::function<void()> OnScroll;
  bool Showing = false;  // the binding changes the window: its notifications are ignored
  bool Typing = false;   // a person's change is being handled: the window keeps what was typed
};

/// Passes WM_COMMAND, WM_DRAWITEM and WM_HSCROLL of a child to the child's slot. True when
/// the message was a child's and has been handled.
bool ForwardToSlot(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

/// Registers the window classes of the binding (once per process).
void RegisterClasses();

/// The window classes of the binding's own controls.
inline constexpr const wchar_t* PanelClass = L"PelkPanel";
inline constexpr const wchar_t* ImageClass = L"PelkImage";

/// The scale of a window's screen: 96 dpi pixels to the screen's.
int DpiOf(HWND window);
inline int Scale(int pixels, int dpi) { return MulDiv(pixels, dpi, 96); }

/// A picture read for a picture area: its size, the whole picture (reduced where it is
/// larger than the area, keeping its proportions) and, where it is reduced, its middle at
/// its own size, as much as the area shows. Grey levels, top row first.
struct PreviewPicture {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  GreyImage Whole;
  GreyImage Middle;
};

/// Draws grey levels into the rectangle with StretchDIBits (each pixel a sharp square when
/// enlarged, averaged when reduced).
void DrawGrey(HDC dc, const GreyImage& image, const RECT& target);

/// The data of a panel window: a raised frame two pixels wide, its caption centred and a
/// picture of the program's own under its children; a click runs OnClick.
struct PanelData {
  std::wstring Caption;
  Drawing Decoration;
  std::function<void()> OnClick;
  bool Pressed = false;
};
PanelData* PanelOf(HWND panel);

/// The data of a picture area: a picture read from a file, centred or at the top left, at
/// its own size or stretched to the largest size that fits, keeping its proportions;
/// without a picture, its note or its drawing. A strip along its bottom may be kept free
/// for a control there. A click runs OnClick.
struct ImageData {
  PreviewPicture Picture;
  std::filesystem::path Source;
  bool Stretch = false;
  bool Center = false;
  Drawing Decoration;
  std::wstring Note;
  int ReservedBottom = 0;  // 96 dpi pixels
  std::function<void()> OnClick;
  bool Pressed = false;
};
ImageData* ImageOf(HWND image);
/// The part of the area a stretched picture is fitted into, and where the picture is drawn
/// now, in the area's client pixels.
RECT PictureAreaOf(HWND image);
RECT PictureRectOf(HWND image);

/// Mirrors controls onto control windows. A bound window's text or picture, tooltip,
/// visibility and enabled state follow its control. The binding must outlive no control
/// it binds; on destruction it unhooks every control and the application.
class Binding {
 public:
  explicit Binding(Application& application);
  ~Binding();
  Binding(const Binding&) = delete;
  Binding& operator=(const Binding&) = delete;

  void Bind(Edit& edit, HWND window);
  /// A box without a caption carries `name` (a text in use, e.g. a member of Texts), else
  /// its hint, as its window text, which screen readers read; the box is too narrow to
  /// show it.
  void Bind(CheckBox& box, HWND window, const std::string* name = nullptr);
  void Bind(Label& label, HWND window);
  void Bind(Panel& panel, HWND window);
  void Bind(SpeedButton& button, HWND window);
  void Bind(StatusBar& bar, HWND window);
  void Bind(Image& image, HWND window);

  /// A key of the window ("Ctrl+B", "F1") that runs `command` as a user action; the
  /// window's message loop translates them with Accelerators().
  void BindKey(const char* keys, Handler command);
  HACCEL Accelerators() const { return accelerators_; }
  /// Runs the command of a key: the identifier of its WM_COMMAND. False for another one.
  bool RunKey(int identifier);
  /// Runs a user action that is no control's own (a file dropped on the window).
  void RunUserAction(const Handler& action) { application_.RunCommand(action); }

  /// The control window bound to a control, by the control's name (for tests and tools).
  HWND WindowOf(const std::string& name) const;
  /// The tooltip that shows a field's reason beside it (none before it first had one).
  HWND ReasonOf(HWND field) const {
    const auto found = reasons_.find(field);
    return found == reasons_.end() ? nullptr : found->second;
  }
  /// Shows a picture read from `source` for the image on its window.
  void ShowPicture(const Image& image, PreviewPicture picture, const std::filesystem::path& source);
  /// The sizes (in the screen's pixels) a picture is read at for the image's window.
  SIZE FitSizeOf(const Image& image) const;
  SIZE WindowSizeOf(const Image& image) const;

 private:
  Slot& SlotOf(HWND window);
  void Hook(Control& control, HWND window, std::function<void()> show);
  void ShowCommon(const Control& control, HWND window);
  void ShowReason(const Edit& edit, HWND field);
  HWND TooltipOf(HWND window);

  Application& application_;
  std::vector<Control*> hooked_;
  std::vector<std::unique_ptr<Slot>> slots_;
  std::map<std::string, HWND> windows_;
  std::map<const Image*, HWND> images_;
  std::map<HWND, HWND> tooltips_;       // of each top-level window
  std::map<HWND, std::wstring> hints_;  // the hint shown for each window
  std::map<HWND, HWND> reasons_;        // a field's tracking tooltip for its reason
  std::vector<Handler> keys_;
  std::vector<ACCEL> accels_;
  HACCEL accelerators_ = nullptr;
};

/// The first key command's identifier; the others follow it.
inline constexpr int FirstKeyCommand = 0x7100;

}  // namespace pelk::win32
