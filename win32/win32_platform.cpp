#include "win32/win32_platform.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <vector>

#include "bitmap/bitmap_preview.h"
#include "model/files.h"
#include "model/language_texts.h"
#include "picture/picture_source.h"
#include "platform/application.h"
#include "platform/progress_share.h"
#include "win32/conversion_dialog.h"
#include "win32/main_window.h"
#include "win32/win32_text.h"
#include "win32/window_data.h"

namespace pelk::win32 {

namespace {

using Clock = std::chrono::steady_clock;

// The progress bar is repainted at most this often.
constexpr auto MinPaintGap = std::chrono::milliseconds(150);
// Messages are handled while a command shows progress at most this often, and so that
// handling them takes at most a sixth of the run (a repaint of the whole window, a screen
// reader walking the window's controls): a message sent to the window (a screen reader's
// question) is answered within milliseconds, and a run that no one disturbs loses nothing
// measurable (looking at an empty queue costs microseconds).
constexpr auto MinMessagesGap = std::chrono::milliseconds(1);
constexpr int MessagesCostFactor = 5;
// A screen reader walking the window asks one question after another, each within a
// millisecond of the answer before: while they come, they are answered for up to this
// long at a time, so that a walk goes on at a sixth of its speed between runs rather than
// a question a millisecond.
constexpr auto ConversationSlice = std::chrono::milliseconds(10);
// Room between the step's name and the bar, in pixels of a 96 dpi screen.
constexpr int StepGap = 6;

constexpr int UnknownAreaSide = 1024;
constexpr int HelpWidth = 640;
constexpr int HelpHeight = 560;
constexpr std::size_t PathRoom = 32768;  // the longest path Windows knows

/// A message box whose buttons are changed once it is up: the box's window is found by a
/// hook on the thread's window activations, which runs `adjust` on it once.
int RunBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags,
           std::function<void(HWND box)> adjust = {}) {
  static thread_local std::function<void(HWND)>* pending = nullptr;
  static thread_local HHOOK hook = nullptr;
  std::function<void(HWND)> own = std::move(adjust);
  if (own) {
    pending = &own;
    hook = SetWindowsHookExW(
        WH_CBT,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
          if (code == HCBT_ACTIVATE && pending != nullptr) {
            std::function<void(HWND)>* run = pending;
            pending = nullptr;
            (*run)(reinterpret_cast<HWND>(wParam));
          }
          return CallNextHookEx(nullptr, code, wParam, lParam);
        },
        nullptr, GetCurrentThreadId());
  }
  const int answer = MessageBoxW(owner, text.c_str(), caption.c_str(), flags | MB_SETFOREGROUND);
  if (hook != nullptr) {
    UnhookWindowsHookEx(hook);
    hook = nullptr;
  }
  pending = nullptr;
  return answer;
}

/// Shows only the button `keep` of a box, where the rightmost of its buttons was.
void KeepOneButton(HWND box, int keep, std::initializer_list<int> hide) {
  HWND kept = GetDlgItem(box, keep);
  RECT rightmost{};
  bool found = false;
  for (int id : hide) {
    HWND button = GetDlgItem(box, id);
    if (button == nullptr) continue;
    RECT place;
    GetWindowRect(button, &place);
    if (!found || place.left > rightmost.left) rightmost = place;
    found = true;
    ShowWindow(button, SW_HIDE);
  }
  if (kept != nullptr && found) {
    MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&rightmost), 2);
    SetWindowPos(kept, nullptr, rightmost.left, rightmost.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SetFocus(kept);
  }
}

GreyImage WholeOf(const std::vector<std::uint8_t>& levels, std::int32_t width, std::int32_t height) {
  return GreyImage{width, height, levels};
}

/// Reads any picture the core reads for a picture area: the whole of it reduced to the fit
/// box where it is larger (each pixel the mean of those it stands for) and then its middle
/// at its own size, as much as the window shows; one row at a time.
PreviewPicture ReadPicturePreview(const std::filesystem::path& path, SIZE fit, SIZE window) {
  const std::unique_ptr<PictureSource> source = OpenPictureSource(Utf8Of(path));
  const auto width = static_cast<std::int32_t>(source->Width());
  const auto height = static_cast<std::int32_t>(source->Height());
  PreviewPicture picture;
  picture.Width = width;
  picture.Height = height;
  if (width <= 0 || height <= 0) return picture;
  std::int32_t fitWidth = 0, fitHeight = 0;
  FitInto(width, height, fit.cx, fit.cy, fitWidth, fitHeight);
  const bool reduced = fitWidth != width || fitHeight != height;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
  if (!reduced) {
    std::vector<std::uint8_t> levels(static_cast<std::size_t>(width) * height);
    for (std::int32_t y = 0; y < height; ++y) source->ReadRow(levels.data() + static_cast<std::size_t>(y) * width);
    picture.Whole = WholeOf(levels, width, height);
    return picture;
  }
  std::vector<std::uint64_t> sums(static_cast<std::size_t>(fitWidth) * fitHeight);
  std::vector<std::uint32_t> counts(sums.size());
  const std::int32_t middleWidth = std::min(width, static_cast<std::int32_t>(window.cx));
  const std::int32_t middleHeight = std::min(height, static_cast<std::int32_t>(window.cy));
  const std::int32_t middleLeft = (width - middleWidth) / 2, middleTop = (height - middleHeight) / 2;
  GreyImage middle{middleWidth, middleHeight,
                   std::vector<std::uint8_t>(static_cast<std::size_t>(std::max(0, middleWidth)) * std::max(0, middleHeight))};
  for (std::int32_t y = 0; y < height; ++y) {
    source->ReadRow(row.data());
    const std::size_t out = static_cast<std::size_t>(static_cast<std::int64_t>(y) * fitHeight / height) * fitWidth;
    for (std::int32_t x = 0; x < width; ++x) {
      const std::size_t at = out + static_cast<std::size_t>(static_cast<std::int64_t>(x) * fitWidth / width);
      sums[at] += row[static_cast<std::size_t>(x)];
      ++counts[at];
    }
    if (y >= middleTop && y < middleTop + middleHeight) {
      std::copy_n(row.data() + middleLeft, middleWidth,
                  middle.Grey.data() + static_cast<std::size_t>(y - middleTop) * middleWidth);
    }
  }
  std::vector<std::uint8_t> levels(sums.size());
  for (std::size_t i = 0; i < sums.size(); ++i) {
    levels[i] = static_cast<std::uint8_t>(counts[i] == 0 ? 255 : (sums[i] + counts[i] / 2) / counts[i]);
  }
  picture.Whole = WholeOf(levels, fitWidth, fitHeight);
  picture.Middle = std::move(middle);
  return picture;
}

std::wstring HelpText() {
  HRSRC found = FindResourceW(nullptr, L"PELKHELP", MAKEINTRESOURCEW(10));  // RT_RCDATA
  if (found == nullptr) return {};
  HGLOBAL loaded = LoadResource(nullptr, found);
  const auto* bytes = static_cast<const char*>(LockResource(loaded));
  const std::wstring text = WideFromUtf8(std::string_view(bytes, SizeofResource(nullptr, found)));
  // The edit control breaks lines at CR LF only.
  std::wstring lines;
  for (wchar_t c : text) {
    if (c == L'\r') continue;
    if (c == L'\n') lines += L'\r';
    lines += c;
  }
  return lines;
}

LRESULT CALLBACK HelpProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE: {
      HWND text = GetWindow(window, GW_CHILD);
      if (text != nullptr) MoveWindow(text, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
    }
    case WM_CLOSE:
      ShowWindow(window, SW_HIDE);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

std::wstring CommonDialogFilter(std::string_view filter) {
  if (filter.empty()) return {};
  std::wstring joined;
  for (const FilterEntry& entry : FilterEntries(filter)) {
    std::wstring description = Wide(entry.Description);
    std::wstring patterns = Wide(entry.Patterns);
    // Blanks around the patterns mean nothing to the dialog.
    while (!patterns.empty() && patterns.front() == L' ') patterns.erase(patterns.begin());
    while (!patterns.empty() && patterns.back() == L' ') patterns.pop_back();
    if (patterns.empty()) patterns = L"*.*";
    if (description.empty()) description = patterns;
    joined += description;
    joined += L'\0';
    joined += patterns;
    joined += L'\0';
  }
  joined += L'\0';
  return joined;
}

Win32Platform::~Win32Platform() {
  if (help_ != nullptr && IsWindow(help_)) DestroyWindow(help_);
}

void Win32Platform::AttachWindow(MainWindow* window) {
  SetWindow(window != nullptr ? window->Handle() : nullptr);
  if (window != nullptr) {
    SetProgressDisplay(window->ProgressBar(), window->CancelButton(), window->ProgressStep());
  } else {
    SetProgressDisplay(nullptr, nullptr);
  }
}

void Win32Platform::SetProgressDisplay(HWND bar, HWND cancel, HWND step) {
  if (busy_) EndProgress();
  if (cancel_ != nullptr && IsWindow(cancel_)) SetWindowLongPtrW(cancel_, GWLP_USERDATA, 0);
  progress_ = bar;
  cancel_ = cancel;
  step_ = step;
  stepName_.clear();
  if (bar != nullptr) {
    SendMessageW(bar, PBM_SETRANGE32, 0, 1000);
    ShowWindow(bar, SW_HIDE);
  }
  if (step != nullptr) ShowWindow(step, SW_HIDE);
  if (cancel != nullptr) {
    ShowWindow(cancel, SW_HIDE);
    cancelSlot_.OnCommand = [this](int code) {
      if (code == BN_CLICKED) cancelRequested_ = true;
    };
    SetWindowLongPtrW(cancel, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&cancelSlot_));
  }
}

std::optional<std::filesystem::path> Win32Platform::RunFileDialog(const FileDialog& settings, bool save) {
  std::vector<wchar_t> file(PathRoom, L'\0');
  const std::wstring proposed = Wide(settings.FileName);
  std::copy_n(proposed.c_str(), std::min(proposed.size(), PathRoom - 1), file.data());
  const std::wstring filter = CommonDialogFilter(settings.Filter);
  const std::wstring folder =
      (settings.InitialDir.empty() ? std::filesystem::current_path() : settings.InitialDir).wstring();
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = window_;
  dialog.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrInitialDir = folder.c_str();
  // The current folder is left alone, and the caller decides about existing files: the
  // file name is taken as typed.
  dialog.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_LONGNAMES;
  if (!save) dialog.Flags |= OFN_FILEMUSTEXIST;
  const bool chosen = RunCommonDialog ? RunCommonDialog(dialog, save)
                      : save          ? GetSaveFileNameW(&dialog) != FALSE
                                      : GetOpenFileNameW(&dialog) != FALSE;
  if (!chosen || file[0] == L'\0') return std::nullopt;
  return std::filesystem::path(std::wstring(file.data()));
}

std::optional<std::filesystem::path> Win32Platform::OpenFileDialog(const FileDialog& dialog) {
  return RunFileDialog(dialog, false);
}

std::optional<std::filesystem::path> Win32Platform::SaveFileDialog(const FileDialog& dialog) {
  return RunFileDialog(dialog, true);
}

void Win32Platform::MessageDlg(const std::string& text, MsgDlgType type) {
  if (type == MsgDlgType::Warning) {
    RunBox(window_, Wide(text), Wide(Texts.CaptionWarning), MB_OK | MB_ICONWARNING);
  } else {
    // One Abort button: the system's box of three, with Retry and Ignore hidden.
    RunBox(window_, Wide(text), Wide(Texts.CaptionError), MB_ABORTRETRYIGNORE | MB_ICONERROR,
           [](HWND box) { KeepOneButton(box, IDABORT, {IDRETRY, IDIGNORE}); });
  }
}

bool Win32Platform::Ask(const std::string& text, Question kind) {
  if (kind == Question::YesNo) {
    // Yes and No are the system's; No is the default, what a stray Enter answers.
    return RunBox(window_, Wide(text), Wide(Texts.CaptionQuestion), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
  }
  const std::wstring proceed = Wide(Texts.CaptionContinue), cancel = Wide(Texts.CaptionCancel);
  return RunBox(window_, Wide(text), Wide(Texts.CaptionWarning), MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2,
                [&](HWND box) {
                  SetDlgItemTextW(box, IDOK, proceed.c_str());
                  SetDlgItemTextW(box, IDCANCEL, cancel.c_str());
                }) == IDOK;
}

void Win32Platform::ShowMessage(const std::string& text) {
  RunBox(window_, Wide(text), Wide(Application::Title), MB_OK);
}

void Win32Platform::Beep() { MessageBeep(MB_OK); }

std::filesystem::path Win32Platform::DefaultHelpFolder() {
  std::wstring exe(PathRoom, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
  if (length == 0 || length >= exe.size()) return {};
  exe.resize(length);
  return std::filesystem::path(exe).parent_path() / L"help";
}

std::filesystem::path Win32Platform::HelpPage() const {
  return HelpFolder / (TextsAreHungarian(Texts) ? L"hu.html" : L"en.html");
}

void Win32Platform::HelpCommand(int /*command*/) {
  // Every help command opens the one help there is: the page written for users, in
  // Hungarian for Hungarian texts, else in English, in the system's web browser. The page
  // is a file the program installed beside itself; where it is missing (a program copied
  // on its own) or nothing opens it, the window's section of the program's description,
  // built into the program, is shown instead.
  std::error_code error;
  const std::filesystem::path page = HelpPage();
  if (!HelpFolder.empty() && std::filesystem::is_regular_file(page, error)) {
    const bool opened =
        OpenHelpPage ? OpenHelpPage(page)
                     : reinterpret_cast<INT_PTR>(ShellExecuteW(window_, L"open", page.c_str(), nullptr,
                                                               page.parent_path().c_str(), SW_SHOWNORMAL)) > 32;
    if (opened) return;
  }
  ShowPlainHelp();
}

void Win32Platform::ShowPlainHelp() {
  if (help_ == nullptr || !IsWindow(help_)) {
    Register({L"PelkHelpWindow", HelpProc, COLOR_WINDOW, true});
    const int dpi = DpiOf(window_);
    help_ = CreateWindowExW(0, L"PelkHelpWindow", L"", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                            Scale(HelpWidth, dpi), Scale(HelpHeight, dpi), window_, nullptr, GetModuleHandleW(nullptr),
                            nullptr);
    HWND text = CreateWindowExW(0, L"EDIT", HelpText().c_str(),
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 0, 0,
                                10, 10, help_, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(text, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    RECT area;
    GetClientRect(help_, &area);
    MoveWindow(text, 0, 0, area.right, area.bottom, FALSE);
  }
  SetWindowTextW(help_, Wide(Texts.CaptionHelp).c_str());
  ShowWindow(help_, SW_SHOWNORMAL);
  SetForegroundWindow(help_);
}

std::optional<std::string> Win32Platform::LoadPreview(Image& image, const std::filesystem::path& path) {
  const auto failure = [&](const std::string& reason) {
    return FormatText(Texts.MsgCannotShowPicture, {Narrow(path.wstring()), reason});
  };
  // An image whose area is not known gets a picture of at most a screenful.
  const auto sizeOf = [&image](const std::function<SIZE(const Image&)>& of) {
    const SIZE size = of ? of(image) : SIZE{};
    return size.cx <= 0 || size.cy <= 0 ? SIZE{UnknownAreaSide, UnknownAreaSide} : size;
  };
  const SIZE fit = sizeOf(FitSizeOf);
  const SIZE window = sizeOf(WindowSizeOf);
  PreviewPicture picture;
  try {
    // A one-bit picture is read by rows, reduced to the area: any size the run takes.
    const auto preview = ReadBitmapPreview(Utf8Of(path), PreviewBoxes{fit.cx, fit.cy, window.cx, window.cy});
    if (preview) {
      picture.Width = preview->Width;
      picture.Height = preview->Height;
      picture.Whole = preview->Whole;
      picture.Middle = preview->Middle;
    } else {
      // Any other picture the core reads is shown, whatever its bits per pixel.
      picture = ReadPicturePreview(path, fit, window);
    }
  } catch (const std::exception& error) {
    // A damaged picture is not shown in part: the run refuses it too.
    return failure(error.what());
  }
  if (ShowPicture) ShowPicture(image, std::move(picture), path);
  image.SetPicture(path);
  return std::nullopt;
}

bool Win32Platform::RunConversionWindow(ConversionWindow& window) {
  // The dialog's own command boundary: an error of one of its controls is shown there and
  // does not end the command that opened it.
  Application dialogCommands(*this);
  ConversionDialog dialog(window, dialogCommands, window_);
  return dialog.Run(WhileConversionShown);
}

void Win32Platform::ShowException(const std::string& text) {
  RunBox(window_, Wide(text), Wide(Application::Title), MB_OK | MB_ICONERROR);
}

bool Win32Platform::ShowProgress(std::int64_t done, std::int64_t total) {
  if (share_.Unchanged(done, total)) return !cancelRequested_;
  if (!busy_) BeginProgress();
  const int perMille = share_.Take(done, total);
  const Clock::time_point now = Clock::now();
  if (progress_ != nullptr && perMille != shownPerMille_ && (shownPerMille_ < 0 || now - lastPaint_ >= MinPaintGap)) {
    SendMessageW(progress_, PBM_SETPOS, static_cast<WPARAM>(perMille), 0);
    UpdateWindow(progress_);
    shownPerMille_ = perMille;
    lastPaint_ = now;
  }
  if (now - lastMessages_ >= std::max<Clock::duration>(MinMessagesGap, MessagesCostFactor * messagesCost_)) {
    HandleMessages();
  }
  return !cancelRequested_;
}

void Win32Platform::ShowProgressStep(const std::string& name) {
  stepName_ = Wide(name);
  share_.Restart();  // the next report starts the step's count
  if (progress_ == nullptr) return;
  // A screen reader reads the step's name as the bar's: the text before it, and its own.
  SetWindowTextW(progress_, stepName_.c_str());
  if (busy_) {
    PlaceStep();
    // A step starts from nothing, and its first report shows at once.
    SendMessageW(progress_, PBM_SETPOS, 0, 0);
    shownPerMille_ = -1;
  }
}

void Win32Platform::PlaceStep() {
  if (progress_ == nullptr) return;
  RECT bar = barPlace_;
  if (step_ != nullptr) {
    if (stepName_.empty()) {
      ShowWindow(step_, SW_HIDE);
    } else {
      // The name as wide as its text, the bar in the rest of the bar's place.
      SetWindowTextW(step_, stepName_.c_str());
      HDC dc = GetDC(step_);
      HGDIOBJ before = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(step_, WM_GETFONT, 0, 0)));
      SIZE extent{};
      GetTextExtentPoint32W(dc, stepName_.c_str(), static_cast<int>(stepName_.size()), &extent);
      SelectObject(dc, before);
      ReleaseDC(step_, dc);
      const int gap = Scale(StepGap, DpiOf(progress_));
      const LONG width = std::min<LONG>(extent.cx + gap, (barPlace_.right - barPlace_.left) / 2);
      SetWindowPos(step_, HWND_TOP, barPlace_.left, barPlace_.top, width, barPlace_.bottom - barPlace_.top,
                   SWP_NOACTIVATE | SWP_SHOWWINDOW);
      bar.left += width;
    }
  }
  SetWindowPos(progress_, step_ != nullptr && !stepName_.empty() ? step_ : HWND_TOP, bar.left, bar.top,
               bar.right - bar.left, bar.bottom - bar.top, SWP_NOACTIVATE);
}

void Win32Platform::BeginProgress() {
  busy_ = true;
  focusBefore_ = GetFocus();
  cancelRequested_ = false;
  shownPerMille_ = -1;
  if (cancel_ != nullptr) {
    SetWindowTextW(cancel_, Wide(Texts.CaptionCancel).c_str());
    ShowWindow(cancel_, SW_SHOWNA);
    SetWindowPos(cancel_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  if (progress_ != nullptr) {
    // Where the window placed the bar (at its screen's scale): the step's name takes its
    // left part.
    GetWindowRect(progress_, &barPlace_);
    MapWindowPoints(nullptr, GetParent(progress_), reinterpret_cast<POINT*>(&barPlace_), 2);
    SendMessageW(progress_, PBM_SETPOS, 0, 0);
    PlaceStep();
    ShowWindow(progress_, SW_SHOWNA);
  }
  HandleMessages();
}

void Win32Platform::HandleMessages() {
  const Clock::time_point start = Clock::now();
  // Repaints what needs it (the window moved, uncovered) and takes a click on Cancel and
  // the Escape key; every other input of the person is dropped.
  MSG message;
  bool quit = false;
  int quitCode = 0;
  // Messages sent from other threads (what a screen reader asks) are answered inside
  // PeekMessageW; the queue's status tells whether any came.
  const bool asked = HIWORD(GetQueueStatus(QS_SENDMESSAGE)) != 0;
  const Clock::time_point sliceEnd = start + ConversationSlice;
  for (;;) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        quit = true;
        quitCode = static_cast<int>(message.wParam);
        continue;
      }
      const bool key = message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST;
      const bool mouse = (message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST) ||
                         message.message == WM_MOUSEWHEEL || message.message == WM_MOUSEHWHEEL;
      if (key) {
        if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) cancelRequested_ = true;
        continue;
      }
      if (mouse && (cancel_ == nullptr || message.hwnd != cancel_)) continue;
      if (message.message == WM_DROPFILES) {
        DragFinish(reinterpret_cast<HDROP>(message.wParam));
        continue;
      }
      DispatchMessageW(&message);
    }
    if (!asked || quit || Clock::now() >= sliceEnd) break;
    // The next question of a conversation comes at once; none within a millisecond ends it.
    if (MsgWaitForMultipleObjectsEx(0, nullptr, 1, QS_SENDMESSAGE, 0) != WAIT_OBJECT_0) break;
  }
  if (quit) PostQuitMessage(quitCode);
  lastMessages_ = Clock::now();
  messagesCost_ = lastMessages_ - start;
}

void Win32Platform::EndProgress() {
  stepName_.clear();  // a step named before any progress too
  if (!busy_) return;
  busy_ = false;
  cancelRequested_ = false;
  share_.Restart();
  if (progress_ != nullptr) {
    ShowWindow(progress_, SW_HIDE);
    // Back in the whole of its place for the next run, which may name no step.
    SetWindowPos(progress_, nullptr, barPlace_.left, barPlace_.top, barPlace_.right - barPlace_.left,
                 barPlace_.bottom - barPlace_.top, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowTextW(progress_, L"");
  }
  if (step_ != nullptr) ShowWindow(step_, SW_HIDE);
  if (cancel_ != nullptr) {
    // A click on the button gave it the focus: the keys go back where they went, not to a
    // hidden button.
    const bool cancelHadFocus = GetFocus() == cancel_;
    ShowWindow(cancel_, SW_HIDE);
    if (cancelHadFocus && focusBefore_ != nullptr && IsWindow(focusBefore_)) SetFocus(focusBefore_);
  }
  focusBefore_ = nullptr;
}

}  // namespace pelk::win32
