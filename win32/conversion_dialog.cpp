/*
 * Runs a modal window that puts a ConversionWindow's settings beside a live preview of their
 * result. The constructor lays out the child windows, binds the controls to them and starts the
 * first preview; Run then loops until Finish stores the answer. A change of the settings goes
 * through OnPreviewChanged to Refresh and StartPreview. The finished picture arrives through a
 * callback that queues it under arrivedLock_ and posts PreviewArrived, so that TakePreviews
 * handles it in the window's message handling. The fitted and the actual picture are both kept,
 * and the tabs only choose which one PaintPreview draws.
 */
#include "win32/conversion_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <type_traits>
#include <variant>

#include "model/language_texts.h"
#include "ui/conversion_window_layout.h"
#include "win32/win32_text.h"
#include "win32/window_data.h"

namespace pelk::win32 {

namespace {

constexpr const wchar_t* DialogClass = L"PelkConversionWindow";
constexpr const wchar_t* PreviewClass = L"PelkConversionPreview";
constexpr UINT PreviewArrived = WM_APP + 10;
constexpr UINT WhileShownMessage = WM_APP + 11;
constexpr int Width = ConversionLayout::Width, Height = ConversionLayout::Height;
constexpr int FontPixels = ConversionLayout::FontPixels;

// RECT holds edges, not sizes: Box(10, 20, 30, 40) gives left 10, top 20, right 40, bottom 60.
RECT Box(int x, int y, int width, int height) { return RECT{x, y, x + width, y + height}; }
RECT ToRect(const PixelRect& rect) { return Box(rect.X, rect.Y, rect.Width, rect.Height); }

GreyImage GreyOf(const ConversionPicture& picture) {
  return GreyImage{static_cast<std::int32_t>(picture.Width), static_cast<std::int32_t>(picture.Height), picture.Levels};
}

}  // namespace

ConversionDialog::ConversionDialog(ConversionWindow& window, Application& application, HWND owner)
    : window_controls_(window),
      application_(application),
      binding_(application),
      owner_(owner),
      previews_([this](std::uint64_t revision, ConversionPreview preview) {
        {
          // The lock covers only the queue and is released before the message is posted, so a
          // handler woken by it need not wait for this block to end.
          const std::lock_guard<std::mutex> lock(arrivedLock_);
          arrived_.emplace_back(revision, std::move(preview));
        }
        // The message carries no data, since the preview waits in arrived_. One TakePreviews may
        // empty the queue for several messages; the later ones then find nothing and do no harm.
        PostMessageW(previewTarget_, PreviewArrived, 0, 0);
      }) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  Register({DialogClass, OwnedWindowProc<ConversionDialog, &ConversionDialog::window_, &ConversionDialog::Handle>});
  Register({PreviewClass, PreviewProc});
  const ConversionLayout layout = LayoutOf(window);
  const int dpi = owner != nullptr ? DpiOf(owner) : DpiOf(nullptr);
  placement_.SetDpi(dpi);
  constexpr DWORD Style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  RECT frame = Box(0, 0, Scale(Width, dpi), Scale(Height, dpi));
  // Grows the wanted client size by border and caption. Left and top may turn negative, so the
  // outer size is taken from the differences of the edges.
  AdjustWindowRectEx(&frame, Style, FALSE, WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT);
  // Centred over the owner.
  RECT over{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (owner != nullptr) GetWindowRect(owner, &over);
  const int frameWidth = frame.right - frame.left, frameHeight = frame.bottom - frame.top;
  // The position is clamped at 0 for a frame larger than its owner: an owner from 0 to 800 and a
  // frame 1000 wide would give (800 - 1000) / 2 = -100.
  window_ = CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, DialogClass, Wide(window.Caption).c_str(), Style,
                            std::max(0L, (over.left + over.right - frameWidth) / 2),
                            std::max(0L, (over.top + over.bottom - frameHeight) / 2), frameWidth, frameHeight, owner,
                            nullptr, instance, this);
  // The preview callback posts to this handle, so it must be set before the first StartPreview.
  previewTarget_ = window_;

  auto label = [&](Label& control, const PixelRect& place) {
    HWND view = placement_.Add(L"STATIC", L"", WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, window_, ToRect(place), FontPixels,
                               false);
    binding_.Bind(control, view);
  };
  // The controls in one column left of the preview, in the order of the form: each label
  // just before its field, so that a screen reader names the field by it.
  for (const ConversionRow& row : layout.Rows) {
    if (row.Caption != nullptr) label(*row.Caption, row.CaptionRect);
    for (const ConversionItem& item : row.Items) {
      const RECT place = ToRect(item.Rect);
      // An item holds a pointer to a control, which is bound to its new window, or a
      // ConversionPart. The parts, the slider and the status text, are not bound: this class keeps
      // their handles and updates them itself.
      std::visit(
          [&](auto control) {
            using Kind = decltype(control);
            // BS_CHECKBOX does not toggle itself on a click, so the mark shown changes only when
            // it is set from outside the button.
            if constexpr (std::is_same_v<Kind, CheckBox*>) {
              binding_.Bind(*control, placement_.Add(L"BUTTON", L"", WS_VISIBLE | WS_TABSTOP | BS_CHECKBOX, 0, window_,
                                                     place, FontPixels, false));
            } else if constexpr (std::is_same_v<Kind, Edit*>) {
              binding_.Bind(*control, placement_.Add(L"EDIT", L"", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                                                     WS_EX_CLIENTEDGE, window_, place, FontPixels, false));
            } else if constexpr (std::is_same_v<Kind, Label*>) {
              label(*control, item.Rect);
            } else if (control == ConversionPart::LevelSlider) {
              slider_ = placement_.Add(TRACKBAR_CLASSW, L"", WS_VISIBLE | WS_TABSTOP | TBS_HORZ | TBS_NOTICKS, 0,
                                       window_, place, 0, false);
              SendMessageW(slider_, TBM_SETRANGE, FALSE, MAKELPARAM(0, 255));
            } else {
              status_ = placement_.Add(L"STATIC", L"", WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, window_, place, FontPixels,
                                       false);
            }
          },
          item.Control);
    }
  }

  tabs_ = placement_.Add(WC_TABCONTROLW, L"", WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN, 0, window_,
                         ToRect(layout.Tabs), FontPixels, false);
  // The order matters: index 0 is the fitted picture and index 1 the actual one, which WM_NOTIFY
  // tests for. Passing the present count as the index appends each tab.
  for (const std::string* caption : {&window.FittedCaption, &window.ActualCaption}) {
    std::wstring text = Wide(*caption);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    SendMessageW(tabs_, TCM_INSERTITEMW, SendMessageW(tabs_, TCM_GETITEMCOUNT, 0, 0), reinterpret_cast<LPARAM>(&item));
  }
  preview_ = placement_.Add(PreviewClass, L"", WS_VISIBLE, 0, window_, ToRect(layout.Preview), 0, false);
  // Messages sent while the window is being created come before this pointer is set, which is why
  // PreviewProc tests it for null.
  SetWindowLongPtrW(preview_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // Raised above its siblings, so that the tab control does not cover the picture.
  SetWindowPos(preview_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

  ok_ = placement_.Add(L"BUTTON", Wide(window.OkCaption).c_str(), WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, window_,
                       ToRect(layout.Ok), FontPixels, false);
  // With the standard identifiers, Enter and Esc, which IsDialogMessageW turns into WM_COMMAND
  // with IDOK or IDCANCEL, reach the same code as clicks on the buttons.
  SetWindowLongPtrW(ok_, GWLP_ID, IDOK);
  cancel_ = placement_.Add(L"BUTTON", Wide(window.CancelCaption).c_str(), WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0,
                           window_, ToRect(layout.Cancel), FontPixels, false);
  SetWindowLongPtrW(cancel_, GWLP_ID, IDCANCEL);

  // Hooked up only now because both calls use the slider, status, preview and OK windows made
  // above. They are then run once by hand to show the starting state.
  window_controls_.OnPreviewChanged = [this] {
    Refresh();
    StartPreview();
  };
  Refresh();
  StartPreview();
}

// The hook goes first, so that no new job is started from it. The jobs are joined while the window
// and the queue their callback uses still exist. The window may already be gone, as Windows
// destroys owned windows with their owner.
ConversionDialog::~ConversionDialog() {
  window_controls_.OnPreviewChanged = nullptr;
  previews_.JoinAll();
  if (IsWindow(window_)) DestroyWindow(window_);
}

HWND ConversionDialog::WindowOf(const std::string& name) const {
  if (name == "ConversionOk") return ok_;
  if (name == "ConversionCancel") return cancel_;
  if (name == "LevelSlider") return slider_;
  if (name == "PreviewTabs") return tabs_;
  if (name == "PreviewArea") return preview_;
  return binding_.WindowOf(name);
}

// Shows the window and handles messages until Finish is called or the loop ends by itself; true
// means accepted. An owner that was already disabled is left so. `whileShown` is posted rather
// than called, so it runs inside the loop; the message holds the address of the local `pending`,
// which is valid only until Run returns.
bool ConversionDialog::Run(const std::function<void(ConversionDialog&)>& whileShown) {
  const bool ownerEnabled = owner_ != nullptr && IsWindowEnabled(owner_);
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);
  if (ownerEnabled) EnableWindow(owner_, FALSE);
  std::function<void(ConversionDialog&)> pending = whileShown;
  if (pending) PostMessageW(window_, WhileShownMessage, 0, reinterpret_cast<LPARAM>(&pending));
  MSG message;
  while (!done_) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    // WM_QUIT is meant for the whole thread, but GetMessageW has removed it from the queue, so it
    // is posted again or the outer loop would never end.
    if (got == 0) {
      PostQuitMessage(static_cast<int>(message.wParam));  // for the loop outside
      break;
    }
    if (got == -1) break;
    if (IsDialogMessageW(window_, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // The owner is enabled before this window is hidden; otherwise Windows could find it disabled
  // and activate some other program's window.
  if (ownerEnabled) EnableWindow(owner_, TRUE);
  ShowWindow(window_, SW_HIDE);
  if (owner_ != nullptr) SetActiveWindow(owner_);
  return accepted_;
}

// Handles messages until one more preview has been accepted, or gives up with false after the time
// given. Refused previews do not count. With 0 milliseconds it returns false without handling a
// message. Each wait lasts at most 20 ms, so the deadline is checked even when no message comes.
bool ConversionDialog::WaitForPreview(int milliseconds) {
  const std::uint64_t before = shownCount_;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  MSG message;
  while (shownCount_ == before && std::chrono::steady_clock::now() < end) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (shownCount_ == before) MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  return shownCount_ != before;
}

// The first answer stands; later calls change nothing. The empty message wakes GetMessageW, which
// could otherwise keep waiting with done_ already set.
void ConversionDialog::Finish(bool accepted) {
  if (done_) return;
  accepted_ = accepted;
  done_ = true;
  PostMessageW(window_, WM_NULL, 0, 0);
}

void ConversionDialog::Refresh() {
  EnableWindow(ok_, window_controls_.Ok.Enabled());
  bool known = false;
  int level = 0;
  // Reads the number digit by digit, "128" as 1, 12, 128, and relies on the text holding digits
  // only. An empty text leaves the slider where it is.
  for (char c : window_controls_.Level.Text()) level = level * 10 + (c - '0'), known = true;
  // TBM_SETPOS sends no WM_HSCROLL, so moving the slider here does not write the level back.
  if (known && SendMessageW(slider_, TBM_GETPOS, 0, 0) != level) SendMessageW(slider_, TBM_SETPOS, TRUE, level);
  EnableWindow(slider_, window_controls_.Level.Enabled());
}

void ConversionDialog::StartPreview() {
  // The job before is abandoned; threads that have ended are joined when a preview arrives.
  // Made for the preview area's pixels, so that it is shown 1:1, not scaled again.
  RECT area;
  GetClientRect(preview_, &area);
  // Start is called even when there is no preview to make, so that the job before is dropped in
  // that case too. The size is at least 1 by 1, even for an empty client area.
  previews_.Start(window_controls_.Preview, static_cast<std::uint32_t>(std::max<LONG>(area.right, 1)),
                  static_cast<std::uint32_t>(std::max<LONG>(area.bottom, 1)));
  // Only the status text is cleared; the last picture stays in the area.
  if (!window_controls_.Preview) {
    pending_ = false;
    SetWindowTextW(status_, L"");
    return;
  }
  pending_ = true;
  SetWindowTextW(status_, Wide(Texts.ConversionPreviewBusy).c_str());
}

void ConversionDialog::TakePreviews() {
  std::vector<std::pair<std::uint64_t, ConversionPreview>> arrived;
  {
    const std::lock_guard<std::mutex> lock(arrivedLock_);
    // Swapping empties the queue at once, so the lock is not held while the handlers below run.
    arrived.swap(arrived_);
  }
  for (auto& [revision, preview] : arrived) {
    // A preview of settings that have changed since is skipped here, before it can replace the
    // pictures or the status of the job now running.
    if (!previews_.Accept(revision)) continue;
    pending_ = false;
    SetWindowTextW(status_, Wide(preview.Failure).c_str());
    fitted_ = preview.Fitted;
    actual_ = preview.Actual;
    InvalidateRect(preview_, nullptr, TRUE);
    if (window_controls_.OnPreviewShown) {
      application_.RunCommand([this, &preview] { window_controls_.OnPreviewShown(preview); });
      // The handler may have changed the controls, so the OK button and the slider are brought up
      // to date again.
      Refresh();
    }
    ++shownCount_;
  }
}

void ConversionDialog::PaintPreview(HDC dc) {
  RECT area;
  GetClientRect(preview_, &area);
  // Fills the whole area, because PreviewProc suppresses the background erase to avoid flicker.
  FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
  const ConversionPicture& picture = showActual_ ? actual_ : fitted_;
  if (picture.Width == 0 || picture.Height == 0) return;
  int width = static_cast<int>(picture.Width), height = static_cast<int>(picture.Height);
  if (!showActual_) {
    // As large as fits, keeping the aspect, each pixel a sharp square.
    const double scale = std::min(static_cast<double>(area.right) / width, static_cast<double>(area.bottom) / height);
    // A 200 by 100 picture in a 400 by 300 area has the scale min(2, 3) = 2 and is drawn 400 by
    // 200, at top 50. The minimum of 1 keeps a very flat picture visible when its height would
    // round down to 0.
    width = std::max(1, static_cast<int>(width * scale));
    height = std::max(1, static_cast<int>(height * scale));
  }
  // An actual-size picture wider than the area gets a negative left edge, so its middle shows: 600
  // pixels in 400 start at -100.
  const int left = (area.right - width) / 2, top = (area.bottom - height) / 2;
  // DrawGrey averages what it reduces and keeps each pixel a sharp square when enlarging.
  DrawGrey(dc, GreyOf(picture), RECT{left, top, left + width, top + height});
}

LRESULT CALLBACK ConversionDialog::PreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<ConversionDialog*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_PAINT && self != nullptr) {
    const Painting painting(window);
    self->PaintPreview(painting.Dc());
    return 0;
  }
  if (message == WM_ERASEBKGND) return 1;
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT ConversionDialog::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // Bound controls are served first through their slots; the cases below handle what is left, such
  // as the buttons, the slider and the tabs.
  if (ForwardToSlot(message, wParam, lParam, result)) return result;
  switch (message) {
    case WM_COMMAND:
      // Tests the button itself, so that IDOK is refused while it is disabled, whatever sent the
      // command.
      if (LOWORD(wParam) == IDOK && IsWindowEnabled(ok_)) Finish(true);
      if (LOWORD(wParam) == IDCANCEL) Finish(false);
      return 0;
    case WM_CLOSE:
      Finish(false);
      return 0;
    case WM_HSCROLL:
      if (reinterpret_cast<HWND>(lParam) == slider_) {
        const int value = static_cast<int>(SendMessageW(slider_, TBM_GETPOS, 0, 0));
        // Goes through the Level field as a user action, so the field stays the one source of the
        // value and the slider merely follows it in Refresh.
        application_.RunCommand([this, value] { window_controls_.Level.SetText(std::to_string(value)); });
      }
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->hwndFrom == tabs_ && header->code == TCN_SELCHANGE) {
        // Both pictures are already held, so a change of tab needs a repaint but no new job.
        showActual_ = SendMessageW(tabs_, TCM_GETCURSEL, 0, 0) == 1;
        InvalidateRect(preview_, nullptr, TRUE);
      }
      return 0;
    }
    case PreviewArrived:
      TakePreviews();
      return 0;
    case WhileShownMessage: {
      auto* whileShown = reinterpret_cast<std::function<void(ConversionDialog&)>*>(lParam);
      if (whileShown != nullptr && *whileShown) (*whileShown)(*this);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace pelk::win32
