#include "win32/main_window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <map>
#include <type_traits>
#include <utility>
#include <variant>

#include "model/language_texts.h"
#include "win32/gdi_pictures.h"
#include "win32/toolpath_window.h"
#include "win32/win32_text.h"
#include "win32/window_data.h"

namespace pelk::win32 {

// ---------------------------------------------------------------------------------------
// Placement

Placement::~Placement() {
  for (auto& [key, font] : fonts_) DeleteObject(font);
}

HFONT Placement::Font(int pixels, bool bold) {
  HFONT& font = fonts_[{pixels, bold}];
  if (font == nullptr) font = MakePixelFont(Scale(pixels, dpi_), bold);
  return font;
}

HWND Placement::Add(const wchar_t* className, const wchar_t* text, DWORD style, DWORD exStyle, HWND parent, RECT place,
                    int fontPixels, bool bold) {
  HWND window = CreateWindowExW(exStyle, className, text, style | WS_CHILD | WS_CLIPSIBLINGS, Scale(place.left, dpi_),
                                Scale(place.top, dpi_), Scale(place.right - place.left, dpi_),
                                Scale(place.bottom - place.top, dpi_), parent, nullptr, GetModuleHandleW(nullptr),
                                nullptr);
  if (fontPixels > 0) SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(Font(fontPixels, bold)), FALSE);
  placed_.push_back({window, place, fontPixels, bold});
  return window;
}

void Placement::Rescale(int dpi) {
  if (dpi == dpi_) return;
  for (auto& [key, font] : fonts_) DeleteObject(font);
  fonts_.clear();
  dpi_ = dpi;
  for (const Placed& placed : placed_) {
    if (!IsWindow(placed.Window)) continue;
    SetWindowPos(placed.Window, nullptr, Scale(placed.Place.left, dpi), Scale(placed.Place.top, dpi),
                 Scale(placed.Place.right - placed.Place.left, dpi), Scale(placed.Place.bottom - placed.Place.top, dpi),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (placed.FontPixels > 0) {
      SendMessageW(placed.Window, WM_SETFONT, reinterpret_cast<WPARAM>(Font(placed.FontPixels, placed.Bold)), TRUE);
    }
  }
}

namespace {

RECT Box(int x, int y, int width, int height) { return RECT{x, y, x + width, y + height}; }
RECT ToRect(const PixelRect& rect) { return Box(rect.X, rect.Y, rect.Width, rect.Height); }

/// Gives the window's notifications of its children to their slots: for common controls
/// that hold control windows of their own (the status bars).
LRESULT CALLBACK ForwardingSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  LRESULT result = 0;
  if (ForwardToSlot(message, wParam, lParam, result)) return result;
  return DefSubclassProc(window, message, wParam, lParam);
}

/// Draws the layout's pictures on a panel or a picture area.
Drawing DrawingOf(const std::vector<const WindowDrawing*>& drawings) {
  if (drawings.empty()) return {};
  std::vector<std::pair<PanelPicture, RECT>> pictures;
  for (const WindowDrawing* drawing : drawings) pictures.emplace_back(drawing->Picture, ToRect(drawing->Rect));
  return [pictures](HDC dc, const RECT&) {
    for (const auto& [picture, area] : pictures) DrawPanelPicture(dc, picture, area);
  };
}

/// Draws a tool bar button: a push button's face with its picture.
std::function<void(const DRAWITEMSTRUCT&)> ToolButtonDrawing(ToolPicture picture) {
  return [picture](const DRAWITEMSTRUCT& item) {
    RECT face = item.rcItem;
    const bool pushed = (item.itemState & ODS_SELECTED) != 0;
    const bool disabled = (item.itemState & ODS_DISABLED) != 0;
    DrawFrameControl(item.hDC, &face, DFC_BUTTON,
                     DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0) | (disabled ? DFCS_INACTIVE : 0));
    const int dpi = DpiOf(item.hwndItem);
    const int side = Scale(ToolIconSide, dpi);
    const int shift = pushed ? 1 : 0;
    DrawToolPicture(item.hDC, picture, (face.right - side) / 2 + shift, (face.bottom - side) / 2 + shift, side);
  };
}

}  // namespace

void MainWindow::Build(const MainWindowLayout& layout) {
  std::map<const Control*, HWND> windows;
  for (const WindowPlace& place : layout.Places) {
    HWND parent = place.Parent == nullptr ? window_ : windows.at(place.Parent);
    const RECT rect = ToRect(place.Rect);
    const Drawing drawing = DrawingOf(layout.DrawingsOn(place.Base()));
    HWND made = std::visit(
        [&](auto* control) -> HWND {
          using Kind = std::remove_pointer_t<decltype(control)>;
          if constexpr (std::is_same_v<Kind, Panel>) {
            HWND frame = placement_.Add(PanelClass, L"", WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, parent, rect,
                                        place.FontPixels, place.Bold);
            PanelOf(frame)->Decoration = drawing;
            binding_.Bind(*control, frame);
            return frame;
          } else if constexpr (std::is_same_v<Kind, Label>) {
            HWND view = placement_.Add(L"STATIC", L"", WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, 0, parent,
                                       rect, place.FontPixels, place.Bold);
            binding_.Bind(*control, view);
            return view;
          } else if constexpr (std::is_same_v<Kind, Edit>) {
            // A screen reader names a field by the label just before it.
            HWND view = placement_.Add(L"EDIT", L"", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, parent,
                                       rect, place.FontPixels, place.Bold);
            binding_.Bind(*control, view);
            return view;
          } else if constexpr (std::is_same_v<Kind, CheckBox>) {
            HWND view = placement_.Add(L"BUTTON", L"", WS_VISIBLE | WS_TABSTOP | BS_CHECKBOX, 0, parent, rect,
                                       place.FontPixels, place.Bold);
            const std::string* name = place.FallbackName;
            if (name == nullptr && !place.NamedBy.empty()) name = &place.NamedBy.front()->Caption();
            binding_.Bind(*control, view, name);
            return view;
          } else if constexpr (std::is_same_v<Kind, SpeedButton>) {
            // Tool bar buttons take no focus: no tab stop. The hint names it for screen readers.
            HWND view = placement_.Add(L"BUTTON", L"", WS_VISIBLE | BS_OWNERDRAW, 0, parent, rect, place.FontPixels,
                                       place.Bold);
            binding_.Bind(*control, view);
            reinterpret_cast<Slot*>(GetWindowLongPtrW(view, GWLP_USERDATA))->OnDraw = ToolButtonDrawing(place.Icon);
            return view;
          } else if constexpr (std::is_same_v<Kind, Image>) {
            const std::wstring name = place.FallbackName != nullptr ? Wide(*place.FallbackName) : std::wstring();
            HWND view = placement_.Add(ImageClass, name.c_str(), WS_VISIBLE, 0, parent, rect, 0, false);
            ImageOf(view)->Decoration = drawing;
            ImageOf(view)->ReservedBottom = place.ReservedBottom;
            binding_.Bind(*control, view);
            return view;
          } else {
            static_assert(std::is_same_v<Kind, StatusBar>);
            HWND view = placement_.Add(STATUSCLASSNAMEW, L"",
                                       WS_VISIBLE | WS_CLIPCHILDREN | CCS_NOPARENTALIGN | CCS_NORESIZE |
                                           CCS_NODIVIDER | SBARS_TOOLTIPS,
                                       WS_EX_CONTROLPARENT, parent, rect, place.FontPixels, place.Bold);
            SetWindowSubclass(view, ForwardingSubclass, 1, 0);
            binding_.Bind(*control, view);
            return view;
          }
        },
        place.Control);
    windows[&place.Base()] = made;
  }

  // Progress of a long command, over the lower bar's second panel, and the button that
  // stops it at the bar's right end. The name of the run's step takes the bar's place
  // while the run names one; it comes just before the bar, so that a screen reader reads
  // it as the bar's name.
  HWND bar = windows.at(layout.ProgressBar);
  step_ = placement_.Add(L"STATIC", L"", SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, 0, bar, ToRect(layout.Progress),
                         FieldLabelPixels, false);
  progress_ = placement_.Add(PROGRESS_CLASSW, L"", 0, 0, bar, ToRect(layout.Progress), 0, false);
  SendMessageW(progress_, PBM_SETRANGE32, 0, 1000);
  // A click stops the run; it takes no focus, so keys go to no one meanwhile.
  cancel_ = placement_.Add(L"BUTTON", L"", BS_PUSHBUTTON, 0, bar, ToRect(layout.Cancel), BaseFontPixels, false);

  // Tab and a screen reader go through the children of each window in the order of the
  // layout: the order of the children is the order of their windows.
  std::map<HWND, HWND> last;
  for (const WindowPlace* place : layout.InLayoutOrder()) {
    HWND child = windows.at(&place->Base());
    HWND parent = GetParent(child);
    const auto found = last.find(parent);
    SetWindowPos(child, found == last.end() ? HWND_TOP : found->second, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    last[parent] = child;
  }
}

// ---------------------------------------------------------------------------------------
// MainWindow

MainWindow::MainWindow(TMainForm& form, Binding& binding) : form_(form), binding_(binding) {
  RegisterClasses();
  Register({ClassName, OwnedWindowProc<MainWindow, &MainWindow::window_, &MainWindow::Handle>, COLOR_BTNFACE, true,
            true});
  // Fixed in size: a title, the system menu and the minimize button.
  constexpr DWORD Style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  window_ = CreateWindowExW(WS_EX_CONTROLPARENT, ClassName, Wide(WindowCaption).c_str(), Style, MainWindowLayout::Left,
                            MainWindowLayout::Top, 100, 100,
                            nullptr, nullptr, GetModuleHandleW(nullptr), this);
  placement_.SetDpi(DpiOf(window_));
  RECT frame = Box(0, 0, Scale(ClientWidth, placement_.Dpi()), Scale(ClientHeight, placement_.Dpi()));
  AdjustWindowRectEx(&frame, Style, FALSE, WS_EX_CONTROLPARENT);
  SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(placement_.Font(BaseFontPixels, false)), FALSE);

  Build(LayoutOf(form));
  toolpath_ = new ToolpathWindow(form, window_);  // a window of its own, outside the tab order
  for (TMainForm::KeyCommand& key : form.KeyCommands()) binding.BindKey(key.Keys, std::move(key.Run));
  DragAcceptFiles(window_, TRUE);
}

MainWindow::~MainWindow() {
  delete toolpath_;
  if (window_ != nullptr) {
    closingWithoutAsking_ = true;
    DestroyWindow(window_);
  }
}

void MainWindow::Show(int how) {
  ShowWindow(window_, how);
  UpdateWindow(window_);
}

void MainWindow::DropFiles(std::vector<std::filesystem::path> files) {
  // Opened once the drop is over, so that the program it came from is not kept waiting by
  // a box the command shows; one command each, so that a file refused does not keep the
  // next from opening.
  drops_.push_back(std::move(files));
  PostMessageW(window_, DroppedFilesMessage, 0, 0);
}

void MainWindow::CloseWithoutAsking() {
  closingWithoutAsking_ = true;
  if (window_ != nullptr) SendMessageW(window_, WM_CLOSE, 0, 0);
  closingWithoutAsking_ = false;
}

bool MainWindow::PreTranslate(MSG& message) {
  if (window_ == nullptr) return false;
  if (binding_.Accelerators() != nullptr && TranslateAcceleratorW(window_, binding_.Accelerators(), &message)) return true;
  return IsDialogMessageW(window_, &message) != FALSE;
}

int MainWindow::RunMessageLoop() {
  MSG message;
  while (!Closed()) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0 || got == -1) break;
    // The toolpath window takes its own keys; the main window its keys and Tab.
    if (toolpath_ != nullptr && toolpath_->PreTranslate(message)) continue;
    if (GetAncestor(message.hwnd, GA_ROOT) == window_ && PreTranslate(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

LRESULT MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (ForwardToSlot(message, wParam, lParam, result)) return result;
  switch (message) {
    case WM_COMMAND:
      if (lParam == 0 && binding_.RunKey(LOWORD(wParam))) return 0;
      break;
    case WM_DROPFILES: {
      auto* drop = reinterpret_cast<HDROP>(wParam);
      std::vector<std::filesystem::path> files;
      const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
      for (UINT i = 0; i < count; ++i) {
        std::wstring name(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        name.resize(DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size())));
        files.emplace_back(name);
      }
      DragFinish(drop);
      if (!files.empty()) DropFiles(std::move(files));
      return 0;
    }
    case DroppedFilesMessage: {
      std::vector<std::vector<std::filesystem::path>> drops;
      drops.swap(drops_);
      for (const auto& files : drops) {
        for (const std::filesystem::path& file : files) binding_.RunUserAction([this, &file] { form_.FileDropped(file); });
      }
      return 0;
    }
    case WM_DPICHANGED: {
      placement_.Rescale(HIWORD(wParam));
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      // The status bars' panels have widths of 96 dpi pixels too.
      RunHandler(form_.StatusBar1.OnShow);
      RunHandler(form_.StatusBar2.OnShow);
      InvalidateRect(window_, nullptr, TRUE);
      return 0;
    }
    case WM_CLOSE:
      if (closingWithoutAsking_ || (OnCloseRequest && OnCloseRequest())) {
        closingWithoutAsking_ = true;
        DestroyWindow(window_);
      }
      return 0;
    case WM_DESTROY:
      if (toolpath_ != nullptr) toolpath_->Close();
      break;
    case WM_NCDESTROY:
      // Wakes the message loop, which sees the window gone once it is.
      PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
      break;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace pelk::win32
