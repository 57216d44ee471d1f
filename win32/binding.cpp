/*
 * Ties the toolkit-neutral controls to Win32 windows in both directions. Towards the screen, Hook
 * puts a show function on a control's OnShow that copies the control's state into its window.
 * Towards the control, a child's notification reaches its parent's procedure, ForwardToSlot finds
 * the child's Slot in its user data, and the Slot's function runs the control's handler through
 * the application's RunCommand. Panels and images are window classes of the binding's own, with
 * PanelData or ImageData in place of a Slot, and their clicks come from TakeClick. A Slot's
 * Showing flag keeps the first path from setting off the second.
 */
#include "win32/binding.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "win32/win32_text.h"
#include "win32/window_data.h"

namespace pelk::win32 {

namespace {

std::wstring WindowText(HWND window) {
  // One place more than the length, for the terminator that GetWindowTextW writes. The reported
  // length may be larger than the text, so the string is then cut to the count really copied.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

void SetText(HWND window, const std::wstring& text) {
  // Setting an equal text would still repaint the window and, in an edit field, send the caret
  // back to the start.
  if (WindowText(window) != text) SetWindowTextW(window, text.c_str());
}

/// Scales the device context's drawing from 96 dpi pixels to the screen's, for the scope.
class ScaledDrawing {
 public:
  ScaledDrawing(HDC dc, int dpi) : dc_(dc) {
    // World transforms work only in the advanced graphics mode, so the mode is switched before the
    // old transform is read. At 144 dpi the scale is 1.5, and a line drawn to 10 ends at pixel 15.
    mode_ = SetGraphicsMode(dc, GM_ADVANCED);
    GetWorldTransform(dc, &old_);
    const float scale = static_cast<float>(dpi) / 96.0F;
    XFORM form{scale, 0, 0, scale, 0, 0};
    ModifyWorldTransform(dc, &form, MWT_LEFTMULTIPLY);
  }
  ~ScaledDrawing() {
    // The transform goes back first: it can be set only while the advanced mode is on, and the
    // compatible mode is refused while a scaling transform is in place.
    SetWorldTransform(dc_, &old_);
    SetGraphicsMode(dc_, mode_);
  }

 private:
  HDC dc_;
  int mode_;
  XFORM old_;
};

/// A click on one of the binding's own windows: pressed and let go inside it, it runs the
/// data's OnClick. True when the message was the button's.
template <class Data>
bool TakeClick(HWND window, UINT message, LPARAM lParam, Data* data) {
  if (message == WM_LBUTTONDOWN) {
    if (data != nullptr) data->Pressed = true;
    // With the mouse captured the release arrives here even when it happens outside the window, so
    // Pressed does not stay set after a press that was dragged away.
    SetCapture(window);
    return true;
  }
  if (message != WM_LBUTTONUP) return false;
  ReleaseCapture();
  RECT area;
  GetClientRect(window, &area);
  // The coordinates are signed: a captured pointer left of the window or above it gives negative
  // ones, which the test below must see as outside.
  const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  const bool click = data != nullptr && data->Pressed && PtInRect(&area, at);
  if (data != nullptr) data->Pressed = false;
  // Pressed is settled before the handler runs, and data is not touched after it, since a handler
  // can do anything, even close the window.
  if (click && data->OnClick) data->OnClick();
  return true;
}

LRESULT HandlePanel(HWND window, UINT message, WPARAM wParam, LPARAM lParam, PanelData* data) {
  LRESULT result = 0;
  // Notifications of child controls come first, then the panel's own click; what neither takes is
  // painting, the font or the default procedure's.
  if (ForwardToSlot(message, wParam, lParam, result)) return result;
  if (TakeClick(window, message, lParam, data)) return 0;
  switch (message) {
    case WM_PAINT: {
      const Painting painting(window, true);
      HDC dc = painting.Dc();
      RECT area = painting.Area();
      DrawEdge(dc, &area, EDGE_RAISED, BF_RECT);
      if (data != nullptr) {
        const int dpi = DpiOf(window);
        const int inset = Scale(2, dpi);
        RECT inside{area.left + inset, area.top + inset, area.right - inset, area.bottom - inset};
        // The saved state undoes the clipping, the font and the background mode together. The
        // clipping keeps the decoration and the caption off the raised edge.
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, inside.left, inside.top, inside.right, inside.bottom);
        if (data->Decoration) {
          ScaledDrawing scaled(dc, dpi);
          // The decoration draws in 96 dpi pixels, so the area is converted back for it: a right
          // edge at pixel 297 on a 144 dpi screen is passed as 198.
          data->Decoration(dc, RECT{2, 2, MulDiv(inside.right, 96, dpi), MulDiv(inside.bottom, 96, dpi)});
        }
        if (!data->Caption.empty()) {
          SetBkMode(dc, TRANSPARENT);
          SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
          DrawTextW(dc, data->Caption.c_str(), -1, &inside, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        RestoreDC(dc, saved);
      }
      return 0;
    }
    case WM_SETFONT:
      // A window class of one's own has no place for a font and the default procedure does not
      // keep it, so the handle is stored as a window property. WM_GETFONT returns it to the
      // painting above; the panel does not delete it.
      SetPropW(window, L"PelkFont", reinterpret_cast<HANDLE>(wParam));
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(GetPropW(window, L"PelkFont"));
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT HandleImage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, ImageData* data) {
  LRESULT result = 0;
  if (ForwardToSlot(message, wParam, lParam, result)) return result;
  if (TakeClick(window, message, lParam, data)) return 0;
  switch (message) {
    case WM_PAINT: {
      const Painting painting(window, true);
      HDC dc = painting.Dc();
      RECT area = painting.Area();
      const int dpi = DpiOf(window);
      // Without a picture the note is drawn, and the decoration only when there is no note either.
      // A window whose data is missing paints nothing here.
      if (data != nullptr && data->Picture.Whole.Grey.empty()) {
        if (!data->Note.empty()) {
          RECT note = PictureAreaOf(window);
          InflateRect(&note, -Scale(8, dpi), -Scale(8, dpi));
          SetBkMode(dc, TRANSPARENT);
          // This procedure answers no WM_GETFONT of its own, so the note is written in the
          // parent's font.
          HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(GetParent(window), WM_GETFONT, 0, 0)));
          // Centred as a block, each line centred.
          RECT measured = note;
          // DT_VCENTER works for single lines only, so the wrapped text is measured first;
          // DT_CALCRECT draws nothing.
          DrawTextW(dc, data->Note.c_str(), -1, &measured, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
          const int height = measured.bottom - measured.top;
          // A text 40 high in an area of 100 moves down by 30. One that is too high stays at the
          // top, so that its beginning is seen.
          note.top += std::max(0L, (note.bottom - note.top - height) / 2);
          DrawTextW(dc, data->Note.c_str(), -1, &note, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
          SelectObject(dc, old);
        } else if (data->Decoration) {
          ScaledDrawing scaled(dc, dpi);
          data->Decoration(dc, RECT{0, 0, MulDiv(area.right, 96, dpi), MulDiv(area.bottom, 96, dpi)});
        }
      } else if (data != nullptr) {
        const RECT placed = PictureRectOf(window);
        const PreviewPicture& picture = data->Picture;
        if (!data->Stretch && !picture.Middle.Grey.empty()) {
          // The middle of a picture larger than the area, read at its own size.
          const int cx = (placed.left + placed.right) / 2, cy = (placed.top + placed.bottom) / 2;
          // The right and bottom edges are the left and top plus the full size, not the centre
          // plus half of it. A width of 5 thus runs from cx - 2 to cx + 3, and an odd size is
          // drawn unscaled.
          const RECT middle{cx - picture.Middle.Width / 2, cy - picture.Middle.Height / 2,
                            cx - picture.Middle.Width / 2 + picture.Middle.Width,
                            cy - picture.Middle.Height / 2 + picture.Middle.Height};
          DrawGrey(dc, picture.Middle, middle);
        } else {
          DrawGrey(dc, picture.Whole, placed);
        }
      }
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

bool ForwardToSlot(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  HWND child = nullptr;
  // A zero lParam means a menu or an accelerator here, and the window's own scroll bar in
  // WM_HSCROLL; neither has a child control behind it.
  if (message == WM_COMMAND && lParam != 0) child = reinterpret_cast<HWND>(lParam);
  if (message == WM_HSCROLL && lParam != 0) child = reinterpret_cast<HWND>(lParam);
  if (message == WM_DRAWITEM) child = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem;
  if (child == nullptr) return false;
  wchar_t className[32] = {};
  GetClassNameW(child, className, 32);
  // Only the standard controls carry a slot; the binding's own windows keep their data.
  if (lstrcmpiW(className, PanelClass) == 0 || lstrcmpiW(className, ImageClass) == 0) return false;
  // Null for a control that was never given a slot; its message goes on to the caller's other
  // handling.
  auto* slot = reinterpret_cast<Slot*>(GetWindowLongPtrW(child, GWLP_USERDATA));
  if (slot == nullptr) return false;
  result = 0;
  if (message == WM_COMMAND) {
    // Showing is set while the binding itself writes into the control. The EN_CHANGE this causes
    // is no typing and must not run the control's handler.
    if (slot->Showing || !slot->OnCommand) return false;
    slot->OnCommand(HIWORD(wParam));
    return true;
  }
  if (message == WM_HSCROLL) {
    if (slot->Showing || !slot->OnScroll) return false;
    slot->OnScroll();
    return true;
  }
  if (!slot->OnDraw) return false;
  slot->OnDraw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
  // TRUE tells the system that the item has been drawn.
  result = TRUE;
  return true;
}

// A window can be created only from a registered class, so the binding has to be constructed
// before the windows that hold panels and images.
void RegisterClasses() {
  Register({PanelClass, DataWindowProc<PanelData, HandlePanel>, NoBackground});
  Register({ImageClass, DataWindowProc<ImageData, HandleImage>, NoBackground});
}

int DpiOf(HWND window) {
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  // Looked up at run time because an older Windows does not export the function, and a direct
  // import would keep the program from starting there. The lookup is made once.
  static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (getDpiForWindow != nullptr && window != nullptr) {
    const UINT dpi = getDpiForWindow(window);
    if (dpi != 0) return static_cast<int>(dpi);
  }
  // The fallback is the screen's own resolution, also used when no window is given or the call
  // above returned zero; 96 is the last resort.
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

void DrawGrey(HDC dc, const GreyImage& image, const RECT& target) {
  if (image.Width <= 0 || image.Height <= 0) return;
  // BITMAPINFO itself declares room for a single colour, so the header and a full palette of 256
  // are laid out together.
  struct {
    BITMAPINFOHEADER Header;
    RGBQUAD Colours[256];
  } info{};
  info.Header.biSize = sizeof info.Header;
  info.Header.biWidth = image.Width;
  info.Header.biHeight = -image.Height;  // top row first
  info.Header.biPlanes = 1;
  info.Header.biBitCount = 8;
  info.Header.biCompression = BI_RGB;
  info.Header.biClrUsed = 256;
  for (int i = 0; i < 256; ++i) {
    // Entry i is the grey of brightness i, so the image's bytes serve as palette indexes
    // unchanged.
    info.Colours[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
  }
  // DIB rows are padded to four bytes.
  const std::size_t stride = (static_cast<std::size_t>(image.Width) + 3) / 4 * 4;
  // A width of 5 gives a stride of 8, a width of 8 stays 8. The source rows are packed without
  // padding, so they are copied one at a time.
  std::vector<std::uint8_t> rows(stride * static_cast<std::size_t>(image.Height));
  for (std::int32_t y = 0; y < image.Height; ++y) {
    std::copy_n(image.Grey.data() + static_cast<std::size_t>(y) * image.Width, image.Width, rows.data() + y * stride);
  }
  const int width = target.right - target.left, height = target.bottom - target.top;
  // Reduced: the dots averaged into grey, so that none is lost from sight; enlarged: sharp.
  SetStretchBltMode(dc, width < image.Width || height < image.Height ? HALFTONE : COLORONCOLOR);
  // Windows asks for the brush origin to be set again after HALFTONE is chosen; otherwise the
  // halftone pattern can be misaligned.
  SetBrushOrgEx(dc, 0, 0, nullptr);
  StretchDIBits(dc, target.left, target.top, width, height, 0, 0, image.Width, image.Height, rows.data(),
                reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
}

PanelData* PanelOf(HWND panel) { return WindowDataOf<PanelData>(panel); }
ImageData* ImageOf(HWND image) { return WindowDataOf<ImageData>(image); }

RECT PictureAreaOf(HWND image) {
  RECT area;
  GetClientRect(image, &area);
  const ImageData* data = ImageOf(image);
  // A strip higher than the window leaves an area of zero height, not one turned upside down.
  if (data != nullptr) area.bottom = std::max(area.top, area.bottom - Scale(data->ReservedBottom, DpiOf(image)));
  return area;
}

RECT PictureRectOf(HWND image) {
  const ImageData* data = ImageOf(image);
  // An empty rectangle stands for no picture, which also keeps the divisions below from a picture
  // that was never set.
  if (data == nullptr || data->Picture.Whole.Grey.empty()) return RECT{};
  const RECT area = PictureAreaOf(image);
  const int areaWidth = area.right - area.left, areaHeight = area.bottom - area.top;
  const PreviewPicture& picture = data->Picture;
  int width = picture.Width, height = picture.Height;
  if (data->Stretch) {
    // Enlarged as well as reduced; fitted as the reduced preview was made.
    const double scale = std::min(static_cast<double>(areaWidth) / picture.Width,
                                  static_cast<double>(areaHeight) / picture.Height);
    // The smaller of the two ratios keeps the whole picture inside: 400 by 200 in an area of 300
    // by 300 gives 0.75, so 300 by 150, and centring then leaves 75 above and below.
    FitInto(std::llround(picture.Width * scale), std::llround(picture.Height * scale), areaWidth, areaHeight, width,
            height);
    const int left = area.left + (areaWidth - width) / 2, top = area.top + (areaHeight - height) / 2;
    return RECT{left, top, left + width, top + height};
  }
  if (!data->Center) return RECT{0, 0, width, height};
  // A picture that fits above the strip stays out of it; a larger one shows its middle.
  RECT whole;
  GetClientRect(image, &whole);
  // Both sides must fit for the strip to be respected. For a larger picture the offset turns
  // negative: 1000 wide in 600 starts at -200, so equal parts are cut off on both sides.
  const RECT& room = width <= areaWidth && height <= areaHeight ? area : whole;
  const int left = room.left + (room.right - room.left - width) / 2, top = room.top + (room.bottom - room.top - height) / 2;
  return RECT{left, top, left + width, top + height};
}

// ---------------------------------------------------------------------------------------
// Binding

Binding::Binding(Application& application) : application_(application) {
  RegisterClasses();
  // Switches the hint tooltips made so far; one made later takes the setting in TooltipOf. The
  // reasons beside fields are kept apart in reasons_, so they appear even with hints turned off.
  application_.OnShow = [this] {
    for (const auto& [window, tooltip] : tooltips_) SendMessageW(tooltip, TTM_ACTIVATE, application_.ShowHint(), 0);
  };
}

Binding::~Binding() {
  // The handlers hold this binding and its windows, so they are taken off the controls, which may
  // outlive it. For the same reason a bound control must not be destroyed before the binding.
  application_.OnShow = nullptr;
  for (Control* control : hooked_) control->OnShow = nullptr;
  for (const auto& [name, window] : windows_) {
    if (IsWindow(window) && GetWindowLongPtrW(window, GWLP_USERDATA) != 0) {
      wchar_t className[32] = {};
      GetClassNameW(window, className, 32);
      if (lstrcmpiW(className, PanelClass) != 0 && lstrcmpiW(className, ImageClass) != 0) {
        // The slots are freed with the binding, so a standard control that still exists must lose
        // its pointer, or a late message would reach a freed slot. Panels and images keep theirs,
        // as it points to their own data.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      }
    }
  }
  if (accelerators_ != nullptr) DestroyAcceleratorTable(accelerators_);
}

Slot& Binding::SlotOf(HWND window) {
  auto* slot = reinterpret_cast<Slot*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (slot == nullptr) {
    // Each slot is allocated on its own, so its address holds when the vector grows; the window's
    // user data and the handlers keep that address. Nothing else may use the user data of a bound
    // standard control.
    slots_.push_back(std::make_unique<Slot>());
    slot = slots_.back().get();
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(slot));
  }
  return *slot;
}

HWND Binding::TooltipOf(HWND window) {
  HWND root = GetAncestor(window, GA_ROOT);
  auto found = tooltips_.find(root);
  if (found != tooltips_.end()) return found->second;
  // One tooltip serves a whole top-level window. It is owned by that window, so the system
  // destroys it together with its owner.
  HWND tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, root, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
  // Setting a maximum width also makes the tooltip break long hints into several lines.
  SendMessageW(tooltip, TTM_SETMAXTIPWIDTH, 0, 400);
  SendMessageW(tooltip, TTM_ACTIVATE, application_.ShowHint(), 0);
  tooltips_[root] = tooltip;
  return tooltip;
}

void Binding::ShowCommon(const Control& control, HWND window) {
  const std::wstring hint = Wide(control.Hint());
  // The hint last handed to the tooltip, empty at first. Comparing with it tells whether the tool
  // must be added, removed or only given a new text, and skips the tooltip when nothing changed.
  auto& shown = hints_[window];
  if (hint != shown) {
    HWND tooltip = TooltipOf(window);
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // The tool is identified by its window handle, and the tooltip watches that window's mouse
    // messages by itself.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = GetParent(window);
    tool.uId = reinterpret_cast<UINT_PTR>(window);
    if (shown.empty() && !hint.empty()) {
      tool.lpszText = const_cast<wchar_t*>(hint.c_str());
      SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    } else if (hint.empty()) {
      SendMessageW(tooltip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    } else {
      tool.lpszText = const_cast<wchar_t*>(hint.c_str());
      SendMessageW(tooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    shown = hint;
  }
  // The window's own style bit is read because IsWindowVisible is also false while a parent is
  // hidden, which would set off needless calls before the main window appears.
  const bool visible = (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0;
  if (visible != control.Visible()) ShowWindow(window, control.Visible() ? SW_SHOWNA : SW_HIDE);
  if ((IsWindowEnabled(window) != FALSE) != control.Enabled()) EnableWindow(window, control.Enabled());
}

void Binding::Hook(Control& control, HWND window, std::function<void()> show) {
  windows_[control.Name] = window;
  control.OnShow = [show] { show(); };
  hooked_.push_back(&control);
  // Run once at the end, so that the window starts with the control's present state.
  RunHandler(control.OnShow);
}

HWND Binding::WindowOf(const std::string& name) const {
  const auto found = windows_.find(name);
  return found == windows_.end() ? nullptr : found->second;
}

void Binding::Bind(Edit& edit, HWND window) {
  Slot& slot = SlotOf(window);
  auto show = [this, &edit, window, &slot] {
    // While a typed change is handled, the field keeps what was typed (and its caret): the
    // control's state in between is not shown, only where the change ends.
    if (!slot.Typing) {
      // Writing the text sends EN_CHANGE at once, inside this call, so the flag has to surround
      // it.
      slot.Showing = true;
      SetText(window, Wide(edit.Text()));
      slot.Showing = false;
    }
    ShowCommon(edit, window);
    ShowReason(edit, window);
  };
  SendMessageW(window, EM_SETLIMITTEXT, 0, 0);  // fields have no length limit
  Hook(edit, window, show);
  // The slot keeps its own copy of show, since the local one ends with Bind.
  slot.OnCommand = [this, &edit, window, show, &slot](int code) {
    if (code == EN_KILLFOCUS) {
      // Leaving the field is a person's action too: the reason beside it goes.
      application_.RunCommand([&edit] { edit.Exit(); });
      return;
    }
    if (code != EN_CHANGE) return;
    const std::wstring typed = WindowText(window);
    DWORD cursor = 0;
    // Only the end of the selection is asked for; after typing that is where the caret stands.
    SendMessageW(window, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&cursor));
    const std::string text = Narrow(typed);
    // What was selected has been typed over: the control's selection goes too, also when
    // the text came out the same.
    slot.Typing = true;
    application_.RunCommand([&edit, &text, cursor] {
      // The caret is passed on before the text, so that a handler run by SetText already finds it
      // in place.
      edit.SetSelection(cursor, 0);
      edit.SetText(text);
    });
    slot.Typing = false;
    // The command may have closed the window; the slot itself is still there, as the binding owns
    // it.
    if (!IsWindow(window)) return;
    // The field shows what the control holds, also when the handler put back the old text
    // or the typed text held characters that the system's texts cannot.
    show();
    const std::wstring shown = WindowText(window);
    // A selection that the handler made takes precedence over the caret's computed place.
    if (edit.SelLength() > 0) {
      SendMessageW(window, EM_SETSEL, edit.SelStart(), edit.SelStart() + edit.SelLength());
    } else if (shown != typed) {
      // Characters taken away before the cursor move it back by as many.
      const long long moved = static_cast<long long>(cursor) - (static_cast<long long>(typed.size()) - shown.size());
      // Typing "12a" with the caret at 3, of which "12" is kept, gives 3 - (3 - 2) = 2. The clamp
      // covers text lost behind the caret too: with "abc" emptied and the caret at 1 the result is
      // -2, so 0.
      const auto place = static_cast<WPARAM>(std::clamp<long long>(moved, 0, static_cast<long long>(shown.size())));
      SendMessageW(window, EM_SETSEL, place, place);
    }
  };
}

void Binding::ShowReason(const Edit& edit, HWND field) {
  // A field without a tooltip gets a null entry here. The tooltip is made at the first reason,
  // then only hidden and shown again.
  HWND& tip = reasons_[field];
  if (edit.Reason().empty()) {
    if (tip != nullptr) {
      TOOLINFOW tool{};
      tool.cbSize = sizeof tool;
      tool.hwnd = field;
      // The field and this number together name the tool, so they must be the same wherever the
      // tool is added, changed, shown or hidden.
      tool.uId = 1;
      SendMessageW(tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    }
    return;
  }
  // A tooltip just under the field that stays until the control says no more.
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // A tracking tooltip appears and goes by command, not by the mouse, and the absolute flag puts
  // it exactly at the position given.
  tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
  tool.hwnd = field;
  tool.uId = 1;
  const std::wstring text = Wide(edit.Reason());
  tool.lpszText = const_cast<wchar_t*>(text.c_str());
  if (tip == nullptr) {
    tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, GetAncestor(field, GA_ROOT),
                          nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  } else {
    SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  RECT box;
  // The position is wanted in screen coordinates and is taken anew at each showing, since the
  // window may have been moved.
  GetWindowRect(field, &box);
  SendMessageW(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(box.left, box.bottom));
  SendMessageW(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

void Binding::Bind(CheckBox& box, HWND window, const std::string* name) {
  Slot& slot = SlotOf(window);
  // The name is kept as a pointer and read at each showing, so a changed text is picked up; the
  // string must live as long as the box is bound.
  auto show = [this, &box, window, &slot, name] {
    slot.Showing = true;
    // A box without a caption is named by its name, else by its hint.
    const std::string& text = !box.Caption().empty() ? box.Caption() : name != nullptr ? *name : box.Hint();
    SetText(window, Wide(text));
    const WPARAM state = box.Checked() ? BST_CHECKED : BST_UNCHECKED;
    if (SendMessageW(window, BM_GETCHECK, 0, 0) != static_cast<LRESULT>(state)) SendMessageW(window, BM_SETCHECK, state, 0);
    slot.Showing = false;
    ShowCommon(box, window);
  };
  Hook(box, window, show);
  slot.OnCommand = [this, &box, show, window](int code) {
    if (code != BN_CLICKED) return;
    // The box is no automatic one: the control toggles itself and runs its handler, and
    // the box then shows the state the control ends in.
    application_.RunCommand([&box] { box.Click(); });
    // Shown again even when the handler left the state alone; by then the window may be gone.
    if (IsWindow(window)) show();
  };
}

void Binding::Bind(Label& label, HWND window) {
  auto show = [this, &label, window] {
    SetText(window, Wide(label.Caption()));
    ShowCommon(label, window);
  };
  Hook(label, window, show);
}

void Binding::Bind(Panel& panel, HWND window) {
  auto show = [this, &panel, window] {
    PanelData* data = PanelOf(window);
    const std::wstring caption = Wide(panel.Caption());
    if (data != nullptr && data->Caption != caption) {
      data->Caption = caption;
      // The window paints its caption from the data, so a new one needs a repaint; an equal one is
      // left alone to avoid flicker.
      InvalidateRect(window, nullptr, TRUE);
    }
    ShowCommon(panel, window);
  };
  if (PanelData* data = PanelOf(window)) {
    data->OnClick = [this, &panel] { application_.RunCommand([&panel] { panel.Click(); }); };
  }
  Hook(panel, window, show);
}

void Binding::Bind(SpeedButton& button, HWND window) {
  Slot& slot = SlotOf(window);
  // The button shows a picture; its text, the hint, is what screen readers read.
  Hook(button, window, [this, &button, window] {
    SetText(window, Wide(button.Hint()));
    ShowCommon(button, window);
  });
  // No Showing flag is needed here, since setting the text sends no BN_CLICKED.
  slot.OnCommand = [this, &button](int code) {
    if (code == BN_CLICKED) application_.RunCommand([&button] { button.Click(); });
  };
}

void Binding::Bind(StatusBar& bar, HWND window) {
  auto show = [this, &bar, window] {
    const std::vector<StatusPanel>& panels = bar.Panels();
    const int dpi = DpiOf(window);
    std::vector<int> edges;
    int x = 0;
    for (std::size_t i = 0; i < panels.size(); ++i) {
      // The bar wants right edges, not widths: at 96 dpi, panels of 100, 50 and 70 become 100, 150
      // and -1.
      x += Scale(panels[i].Width, dpi);
      edges.push_back(i + 1 == panels.size() ? -1 : x);  // the last one reaches the bar's end
    }
    // The parts are set before the texts, because a text can be given only to a part that exists.
    SendMessageW(window, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    for (std::size_t i = 0; i < panels.size(); ++i) {
      const std::wstring text = Wide(panels[i].Text);
      SendMessageW(window, SB_SETTEXTW, i, reinterpret_cast<LPARAM>(text.c_str()));
      // The whole text, shown in a tooltip when the panel cuts it.
      SendMessageW(window, SB_SETTIPTEXTW, i, reinterpret_cast<LPARAM>(text.c_str()));
    }
    ShowCommon(bar, window);
  };
  Hook(bar, window, show);
}

void Binding::Bind(Image& image, HWND window) {
  auto show = [this, &image, window] {
    ImageData* data = ImageOf(window);
    if (data == nullptr) return;
    bool changed = data->Stretch != image.Stretch() || data->Center != image.Center();
    data->Stretch = image.Stretch();
    data->Center = image.Center();
    // The pixels arrive through ShowPicture; here a picture is only dropped, when the control no
    // longer names one.
    if (image.Picture() != data->Source && image.Picture().empty()) {
      data->Picture = {};
      data->Source.clear();
      changed = true;
    }
    const std::wstring note = Wide(image.Note());
    if (note != data->Note) {
      data->Note = note;
      changed = true;
    }
    if (changed) InvalidateRect(window, nullptr, TRUE);
    ShowCommon(image, window);
  };
  // ShowPicture and the two size functions find the window through this map; for an image that is
  // not in it they do nothing or return a zero size.
  images_[&image] = window;
  if (ImageData* data = ImageOf(window)) {
    data->OnClick = [this, &image] { application_.RunCommand([&image] { image.Click(); }); };
  }
  Hook(image, window, show);
}

void Binding::BindKey(const char* keys, Handler command) {
  std::string text = keys;
  ACCEL accel{};
  accel.fVirt = FVIRTKEY;
  if (text.rfind("Ctrl+", 0) == 0) {
    accel.fVirt |= FCONTROL;
    text = text.substr(5);
  }
  if (text.size() == 1) {
    // With FVIRTKEY the key is a virtual-key code, which for letters and digits equals the
    // capital's character code. "F5" becomes VK_F1 + 5 - 1.
    accel.key = static_cast<WORD>(std::toupper(static_cast<unsigned char>(text[0])));
  } else if (text.size() >= 2 && text[0] == 'F') {
    accel.key = static_cast<WORD>(VK_F1 + std::stoi(text.substr(1)) - 1);
  } else {
    return;
  }
  // The identifier is the command's index plus a base, so it must be taken before the command is
  // added; RunKey subtracts the base again.
  accel.cmd = static_cast<WORD>(FirstKeyCommand + keys_.size());
  keys_.push_back(std::move(command));
  accels_.push_back(accel);
  // A finished table cannot be extended, so it is made anew for each key. The old handle is
  // invalid from here on and must not be kept elsewhere.
  if (accelerators_ != nullptr) DestroyAcceleratorTable(accelerators_);
  accelerators_ = CreateAcceleratorTableW(accels_.data(), static_cast<int>(accels_.size()));
}

bool Binding::RunKey(int identifier) {
  const int index = identifier - FirstKeyCommand;
  // An identifier outside the range belongs to someone else, and false lets the caller go on with
  // it.
  if (index < 0 || index >= static_cast<int>(keys_.size())) return false;
  application_.RunCommand(keys_[static_cast<std::size_t>(index)]);
  return true;
}

void Binding::ShowPicture(const Image& image, PreviewPicture picture, const std::filesystem::path& source) {
  const auto found = images_.find(&image);
  if (found == images_.end()) return;
  if (ImageData* data = ImageOf(found->second)) {
    data->Picture = std::move(picture);
    // The source is remembered so that the image's show function can tell when the control has let
    // this picture go.
    data->Source = source;
    InvalidateRect(found->second, nullptr, TRUE);
  }
}

SIZE Binding::FitSizeOf(const Image& image) const {
  const auto found = images_.find(&image);
  if (found == images_.end()) return SIZE{};
  // The space without the reserved strip, for a picture fitted into view; WindowSizeOf gives the
  // whole client area.
  const RECT area = PictureAreaOf(found->second);
  return SIZE{area.right - area.left, area.bottom - area.top};
}

SIZE Binding::WindowSizeOf(const Image& image) const {
  const auto found = images_.find(&image);
  if (found == images_.end()) return SIZE{};
  RECT area;
  GetClientRect(found->second, &area);
  return SIZE{area.right, area.bottom};
}

}  // namespace pelk::win32
