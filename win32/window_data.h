#pragma once
// What a window keeps with it (GWLP_USERDATA) for the code that answers its messages, set
// up at WM_NCCREATE and let go after WM_NCDESTROY in one place for every window class.

#include <windows.h>

namespace pelk::win32 {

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
