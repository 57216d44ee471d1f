#pragma once
// What a window keeps with it (GWLP_USERDATA) for the code that answers its messages, set
// up at WM_NCCREATE and let go after WM_NCDESTROY in one place for every window class.

#include <windows.h>

namespace pelk::win32 {

/// The drawing of one WM_PAINT: the window's device context from BeginPaint to EndPaint,
/// and its client area, filled with the colour of the windows' faces when asked.
class Painting {
 public:
  explicit Painting(HWND window, bool fill = false) : window_(window), dc_(BeginPaint(window, &paint_)) {
    GetClientRect(window, &area_);
    if (fill) FillRect(dc_, &area_, GetSysColorBrush(COLOR_BTNFACE));
  }
  ~Painting() { EndPaint(window_, &paint_); }
  Painting(const Painting&) = delete;
  Painting& operator=(const Painting&) = delete;

  HDC Dc() const { return dc_; }
  const RECT& Area() const { return area_; }

 private:
  HWND window_;
  PAINTSTRUCT paint_{};
  HDC dc_;
  RECT area_{};
};

/// A window class of the program's own: its procedure, the system colour its background
/// is painted in (none: the window paints all of itself), and whether it shows the
/// program's icon (a top-level window) in its title and, with `SmallIcon`, the task bar.
struct OwnClass {
  const wchar_t* Name;
  WNDPROC Procedure;
  int Background = COLOR_BTNFACE;
  bool Icon = false;
  bool SmallIcon = false;
  UINT Style = 0;
};
inline constexpr int NoBackground = -1;

/// Registers the class once a process (a class registered already is kept), with the
/// arrow cursor.
inline void Register(const OwnClass& own) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW type{};
  type.cbSize = sizeof type;
  if (GetClassInfoExW(instance, own.Name, &type) != FALSE) return;
  type = WNDCLASSEXW{};
  type.cbSize = sizeof type;
  type.style = own.Style;
  type.lpfnWndProc = own.Procedure;
  type.hInstance = instance;
  type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  type.hbrBackground = own.Background == NoBackground ? nullptr : GetSysColorBrush(own.Background);
  if (own.Icon) type.hIcon = LoadIconW(instance, L"PELK");
  if (own.SmallIcon) {
    type.hIconSm = static_cast<HICON>(
        LoadImageW(instance, L"PELK", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  }
  type.lpszClassName = own.Name;
  RegisterClassExW(&type);
}

/// The window procedure of a window made for an object of `Owner`: CreateWindowExW is
/// given the object as its creation parameter. From WM_NCCREATE on the window keeps the
/// object and the object's member `Kept` holds the window; every message then goes to
/// the object's `Handle`, WM_NCDESTROY too, after which the two forget each other.
/// Messages before WM_NCCREATE, and after, get the default answer.
template <class Owner, HWND Owner::*Kept, LRESULT (Owner::*Handle)(UINT, WPARAM, LPARAM)>
LRESULT CALLBACK OwnedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* owner = static_cast<Owner*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
    if (owner != nullptr) owner->*Kept = window;
  }
  auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (owner == nullptr || owner->*Kept != window) return DefWindowProcW(window, message, wParam, lParam);
  const LRESULT result = (owner->*Handle)(message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    owner->*Kept = nullptr;
  }
  return result;
}

/// The data a window of one of the binding's own classes holds (nullptr before
/// WM_NCCREATE and after WM_NCDESTROY).
template <class Data>
Data* WindowDataOf(HWND window) {
  return reinterpret_cast<Data*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

/// The window procedure of a class whose windows each hold a `Data` of their own: made at
/// WM_NCCREATE, given to `Handle` with every message (nullptr before), deleted after
/// WM_NCDESTROY.
template <class Data, LRESULT (*Handle)(HWND, UINT, WPARAM, LPARAM, Data*)>
LRESULT CALLBACK DataWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new Data));
  Data* data = WindowDataOf<Data>(window);
  const LRESULT result = Handle(window, message, wParam, lParam, data);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    delete data;
  }
  return result;
}

}  // namespace pelk::win32
