// The window for Windows through its binding, on the real controls under an X server: its
// size and controls, a whole job written through the window's buttons, the boxes it asks
// with, a run stopped by Cancel and Escape, the conversion window and the toolpath window.

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>
#include <shlobj.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>
#include <atomic>
#include <cstdio>

#include "bitmap/bitmap_reader.h"
#include "model/files.h"
#include "model/language_texts.h"
#include "model/picture_state.h"
#include "settings/language_file.h"
#include "testing/bmp_builder.h"
#include "testing/run_program.h"
#include "testing/temp_folder.h"
#include "win32/conversion_dialog.h"
#include "win32/toolpath_window.h"
#include "win32/win32_platform.h"
#include "win32/win32_text.h"
#include "win32/window_program.h"

namespace pelk::win32 {
namespace {

namespace fs = std::filesystem;

// Taken before any test enters a folder of its own.
const fs::path Source = fs::absolute(PELK_SOURCE_DIR);

std::wstring TextOf(HWND window) {
  wchar_t text[1024] = {};
  GetWindowTextW(window, text, 1024);
  return text;
}

/// A message box as it was shown: its caption, its text and its visible buttons' texts.
struct SeenBox {
  std::wstring Caption;
  std::wstring Text;
  std::vector<std::wstring> Buttons;
};

/// Answers the message boxes of this thread as a person would, in the order they come: a
/// thread timer looks for a box now and then (also inside the boxes' own message loops)
/// and clicks the button queued for it.
class BoxAnswerer {
 public:
  BoxAnswerer() {
    current_ = this;
    timer_ = SetTimer(nullptr, 0, 30, Tick);
  }
  ~BoxAnswerer() {
    KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  void Answer(int button) { answers_.push_back(button); }
  std::vector<SeenBox> Seen;
  /// Runs on every tick until it answers true (for the progress tests).
  std::function<bool()> WhileTicking;

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    BoxAnswerer* self = current_;
    if (self == nullptr) return;
    if (self->WhileTicking && self->WhileTicking()) self->WhileTicking = nullptr;
    HWND box = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM found) -> BOOL {
          wchar_t name[16] = {};
          GetClassNameW(window, name, 16);
          if (lstrcmpW(name, L"#32770") == 0 && IsWindowVisible(window)) {
            *reinterpret_cast<HWND*>(found) = window;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&box));
    if (box == nullptr || box == self->answered_) return;
    self->answered_ = box;
    SeenBox seen{TextOf(box), TextOf(GetDlgItem(box, 0xFFFF)), {}};
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
      wchar_t name[16] = {};
      GetClassNameW(child, name, 16);
      if (lstrcmpiW(name, L"Button") == 0 && IsWindowVisible(child)) seen.Buttons.push_back(TextOf(child));
    }
    self->Seen.push_back(seen);
    int button = IDOK;
    if (!self->answers_.empty()) {
      button = self->answers_.front();
      self->answers_.pop_front();
    }
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
  }

  static inline BoxAnswerer* current_ = nullptr;
  UINT_PTR timer_ = 0;
  std::deque<int> answers_;
  HWND answered_ = nullptr;
};

/// One run of a common file dialog as the window asked for it.
struct AskedDialog {
  bool Save = false;
  std::wstring Filter;  // NULs as '|'
  std::wstring FileName;
  std::wstring Folder;
};

class Win32WindowTest : public ::testing::Test {
 protected:
  Win32WindowTest() {
    folder_.Enter();
    // The file dialogs answer from a queue, and what they were given is kept.
    platform_.RunCommonDialog = [this](OPENFILENAMEW& dialog, bool save) {
      AskedDialog asked{save, {}, dialog.lpstrFile, dialog.lpstrInitialDir != nullptr ? dialog.lpstrInitialDir : L""};
      if (dialog.lpstrFilter != nullptr) {
        for (const wchar_t* part = dialog.lpstrFilter; *part != L'\0'; part += lstrlenW(part) + 1) {
          asked.Filter += part;
          asked.Filter += L'|';
        }
      }
      Dialogs.push_back(asked);
      if (files_.empty() || !files_.front()) {
        if (!files_.empty()) files_.pop_front();
        return false;
      }
      const std::wstring chosen = files_.front()->wstring();
      files_.pop_front();
      lstrcpynW(dialog.lpstrFile, chosen.c_str(), static_cast<int>(dialog.nMaxFile));
      return true;
    };
    // F1 opens no browser in a test: the pages it would open are kept, and without a help
    // folder it shows the plain help.
    platform_.HelpFolder = fs::absolute("no-help");
    platform_.OpenHelpPage = [this](const fs::path& page) {
      OpenedPages.push_back(page);
      return OpenPages;
    };
    program_.emplace(platform_);
    program_->Start();
    program_->Window.Show();
  }
  ~Win32WindowTest() override { program_.reset(); }

  void AnswerFile(std::optional<fs::path> file) { files_.push_back(std::move(file)); }
  HWND Control(const std::string& name) const { return program_->Binder.WindowOf(name); }
  /// A click on a control window, as the mouse gives it.
  static void Click(HWND button) { SendMessageW(button, BM_CLICK, 0, 0); }
  /// Handles the thread's messages for a while.
  static void Pump(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    MSG message;
    while (std::chrono::steady_clock::now() < end) {
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
      Sleep(5);
    }
  }
  WindowProgram& Program() { return *program_; }
  /// Handles the thread's messages for a while as the window program's loop does: the
  /// window's keys and Tab first.
  void RunLoop(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    MSG message;
    while (std::chrono::steady_clock::now() < end) {
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (GetAncestor(message.hwnd, GA_ROOT) == Program().Window.Handle() && Program().Window.PreTranslate(message)) {
          continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
      Sleep(5);
    }
  }
  /// The keys pressed together and let go, as the keyboard gives them: to the window that
  /// has the focus.
  static void Press(std::initializer_list<WORD> keys) {
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
      INPUT input{};
      input.type = INPUT_KEYBOARD;
      input.ki.wVk = key;
      inputs.push_back(input);
    }
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) {
      INPUT input{};
      input.type = INPUT_KEYBOARD;
      input.ki.wVk = *key;
      input.ki.dwFlags = KEYEVENTF_KEYUP;
      inputs.push_back(input);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  }
  /// Where a child window lies in the window `in`.
  static RECT PlaceIn(HWND child, HWND in) {
    RECT box;
    GetWindowRect(child, &box);
    MapWindowPoints(nullptr, in, reinterpret_cast<POINT*>(&box), 2);
    return box;
  }

  TempFolder folder_;
  Win32Platform platform_;
  std::deque<std::optional<fs::path>> files_;
  std::vector<AskedDialog> Dialogs;
  std::vector<fs::path> OpenedPages;
  bool OpenPages = true;
  std::optional<WindowProgram> program_;
};

TEST_F(Win32WindowTest, OpensWithTheDescribedClientAreaEveryControlAndItsTabOrder) {
  HWND window = Program().Window.Handle();
  RECT client;
  GetClientRect(window, &client);
  const int dpi = DpiOf(window);
  EXPECT_EQ(client.right, Scale(800, dpi));
  EXPECT_EQ(client.bottom, Scale(558, dpi));
  EXPECT_EQ(TextOf(window), L"Pelk V0.631");
  // Fixed in size: no frame to drag, no maximize button.
  EXPECT_EQ(GetWindowLongW(window, GWL_STYLE) & (WS_THICKFRAME | WS_MAXIMIZEBOX), 0);

  TMainForm& form = Program().Form;
  for (int k = 1; k <= 25; ++k) EXPECT_NE(Control(form.EditNumber(k).Name), nullptr) << k;
  for (int k = 1; k <= 24; ++k) {
    if (CheckBox* box = form.CheckBoxNumber(k)) EXPECT_NE(Control(box->Name), nullptr) << k;
  }
  for (const char* name : {"SpeedButton8", "SpeedButton9", "SpeedButton2", "SpeedButton1", "SpeedButton3",
                           "SpeedButton7", "SpeedButton5", "SpeedButton10", "ShortestOrderBox", "StatusBar1",
                           "StatusBar2", "Image5", "Label31", "TravelTimeLabel", "TravelTime"}) {
    EXPECT_NE(Control(name), nullptr) << name;
  }
  // Screen readers read a control's window text: a box without a caption, and a tool bar
  // button, which shows a picture, carry their names; a field's label comes just before it.
  EXPECT_EQ(TextOf(Control("CheckBox5")), Wide(Texts.NameZeroCentre));
  EXPECT_EQ(TextOf(Control("CheckBox13")), Wide(form.Label17.Caption()));
  EXPECT_EQ(TextOf(Control("SpeedButton8")), Wide(form.SpeedButton8.Hint()));
  EXPECT_EQ(GetWindow(Control("Edit1"), GW_HWNDPREV), Control("label1"));
  // A control's hint is its tooltip's text.
  HWND tooltip = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND found, LPARAM result) -> BOOL {
        wchar_t name[32] = {};
        GetClassNameW(found, name, 32);
        if (lstrcmpiW(name, TOOLTIPS_CLASSW) == 0 && SendMessageW(found, TTM_GETTOOLCOUNT, 0, 0) > 1) {
          *reinterpret_cast<HWND*>(result) = found;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&tooltip));
  ASSERT_NE(tooltip, nullptr);
  wchar_t hint[512] = {};
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = GetParent(Control("SpeedButton8"));
  tool.uId = reinterpret_cast<UINT_PTR>(Control("SpeedButton8"));
  tool.lpszText = hint;
  SendMessageW(tooltip, TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&tool));
  EXPECT_FALSE(form.SpeedButton8.Hint().empty());
  EXPECT_EQ(std::wstring(hint), Wide(form.SpeedButton8.Hint()));
  // The estimated time and the panels of the status bar show what their controls hold.
  EXPECT_EQ(TextOf(Control("Label31")), Wide(form.Label31.Caption()));
  EXPECT_EQ(SendMessageW(Control("StatusBar1"), SB_GETPARTS, 0, 0), 4);
  // Each tool bar button sits where the layout puts it: the toolpath button in the gap.
  RECT button;
  GetWindowRect(Control("SpeedButton10"), &button);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&button), 2);
  EXPECT_EQ(button.left, Scale(603, dpi));
  // The time with the travel, in the bar between G CODE and the settings buttons: its
  // caption over it, both left of the settings buttons and right of G CODE.
  const RECT travelCaption = PlaceIn(Control("TravelTimeLabel"), window);
  const RECT travelTime = PlaceIn(Control("TravelTime"), window);
  EXPECT_EQ(travelCaption.left, Scale(332, dpi));
  EXPECT_EQ(travelCaption.top, Scale(8, dpi));
  EXPECT_EQ(travelTime.left, Scale(332, dpi));
  EXPECT_EQ(travelTime.top, Scale(29, dpi));
  EXPECT_EQ(travelTime.right - travelTime.left, Scale(122, dpi));
  EXPECT_GE(travelCaption.left, PlaceIn(Control("SpeedButton2"), window).right);
  EXPECT_LE(travelTime.right, PlaceIn(Control("SpeedButton1"), window).left);
  EXPECT_EQ(TextOf(Control("TravelTimeLabel")), Wide(form.TravelTimeLabel.Caption()));
  EXPECT_FALSE(form.TravelTimeLabel.Caption().empty());
  EXPECT_EQ(TextOf(Control("TravelTime")), Wide(form.TravelTime.Caption()));

  // Tab goes through the panels of the left side by their rows, then the right side, then
  // the hint switch on the status bar; the tool bar's buttons take no focus.
  std::vector<std::string> order;
  HWND first = GetNextDlgTabItem(window, nullptr, FALSE);
  for (HWND at = first; at != nullptr && order.size() < 80;) {
    for (const auto& name : {"ShortestOrderBox", "CheckBox4", "CheckBox3", "CheckBox5", "CheckBox1", "CheckBox2",
                             "CheckBox6", "Edit1", "Edit3", "CheckBox21", "Edit7", "Edit24", "CheckBox19", "CheckBox23",
                             "SpeedButton8"}) {
      if (Control(name) == at) order.push_back(name);
    }
    at = GetNextDlgTabItem(window, at, FALSE);
    if (at == first) break;
  }
  EXPECT_EQ(order, (std::vector<std::string>{"ShortestOrderBox", "CheckBox4", "CheckBox3", "CheckBox5", "CheckBox1",
                                             "CheckBox2", "CheckBox6", "CheckBox21", "Edit7", "Edit1", "Edit3",
                                             "CheckBox19", "Edit24", "CheckBox23"}));
}

TEST_F(Win32WindowTest, MovedToAScreenOfAnotherScaleEveryControlIsPlacedAgain) {
  HWND window = Program().Window.Handle();
  auto placeOf = [window](HWND control) {
    RECT box;
    GetWindowRect(control, &box);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&box), 2);
    return box;
  };
  const RECT before = placeOf(Control("Edit1"));
  for (int dpi : {144, 96}) {
    SCOPED_TRACE(dpi);
    // What Windows sends when the window reaches a screen of that scale: the size it
    // suggests is the window's at that scale.
    RECT suggested{0, 0, MulDiv(800, dpi, 96), MulDiv(558, dpi, 96)};
    AdjustWindowRectEx(&suggested, GetWindowLongW(window, GWL_STYLE), FALSE, GetWindowLongW(window, GWL_EXSTYLE));
    OffsetRect(&suggested, 50 - suggested.left, 50 - suggested.top);
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, MulDiv(800, dpi, 96));
    EXPECT_EQ(client.bottom, MulDiv(558, dpi, 96));
    // Edit1 lies at (110, 7) in its panel at (4, 234), 48 x 21, in pixels of 96 dpi.
    const RECT field = placeOf(Control("Edit1"));
    EXPECT_EQ(field.left, MulDiv(4, dpi, 96) + MulDiv(110, dpi, 96));
    EXPECT_EQ(field.top, MulDiv(234, dpi, 96) + MulDiv(7, dpi, 96));
    EXPECT_EQ(field.right - field.left, MulDiv(48, dpi, 96));
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Control("Edit1"), WM_GETFONT, 0, 0)), sizeof font, &font);
    EXPECT_EQ(font.lfHeight, -MulDiv(11, dpi, 96));
  }
  const RECT after = placeOf(Control("Edit1"));
  EXPECT_TRUE(EqualRect(&before, &after));
}

TEST_F(Win32WindowTest, TypingAndClicksReachTheControlsAndTheirHandlers) {
  TMainForm& form = Program().Form;
  SetWindowTextW(Control("Edit1"), L"7");  // as typed: the field tells its change
  EXPECT_EQ(form.Edit1.Text(), "7");
  // A change from code is shown without feeding back.
  form.Edit3.SetText("1234");
  EXPECT_EQ(TextOf(Control("Edit3")), L"1234");
  // An option box: the group rule clears the others of its group.
  Click(Control("CheckBox8"));
  EXPECT_TRUE(form.CheckBox8.Checked());
  EXPECT_FALSE(form.CheckBox7.Checked());
  EXPECT_EQ(SendMessageW(Control("CheckBox8"), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageW(Control("CheckBox7"), BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(Win32WindowTest, ARefusedCharacterDisappearsWithItsReasonBesideTheField) {
  BoxAnswerer boxes;
  TMainForm& form = Program().Form;
  auto type = [](HWND field, const std::wstring& keys) {
    for (wchar_t key : keys) SendMessageW(field, WM_CHAR, key, 1);
  };
  auto selection = [](HWND field) {
    DWORD start = 0, end = 0;
    SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return std::pair<DWORD, DWORD>(start, end);
  };
  HWND tool = Control("Edit1");
  SetFocus(tool);
  SendMessageW(tool, EM_SETSEL, 1, 1);
  type(tool, L"2a");
  EXPECT_EQ(TextOf(tool), L"12");
  EXPECT_EQ(form.Edit1.Text(), "12");
  EXPECT_EQ(selection(tool), (std::pair<DWORD, DWORD>(2, 2)));
  HWND reason = Program().Binder.ReasonOf(tool);
  ASSERT_NE(reason, nullptr);
  EXPECT_TRUE(IsWindowVisible(reason));
  wchar_t text[256] = {};
  TOOLINFOW info{};
  info.cbSize = sizeof info;
  info.hwnd = tool;
  info.uId = 1;
  info.lpszText = text;
  SendMessageW(reason, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(std::wstring(text), Wide(form.Edit1.Reason()));
  EXPECT_FALSE(form.Edit1.Reason().empty());
  // Just under the field.
  RECT field, tip;
  GetWindowRect(tool, &field);
  GetWindowRect(reason, &tip);
  EXPECT_GE(tip.top, field.bottom - 1);
  EXPECT_LE(tip.top, field.bottom + 4);

  // Typing goes on where it stopped, and the reason goes; so it does when the field is left.
  type(tool, L"7");
  EXPECT_EQ(TextOf(tool), L"127");
  EXPECT_FALSE(IsWindowVisible(reason));
  type(tool, L"b");
  EXPECT_TRUE(IsWindowVisible(reason));
  SetFocus(Control("Edit3"));
  EXPECT_FALSE(IsWindowVisible(reason));
  EXPECT_TRUE(boxes.Seen.empty());  // no box to close before typing on

  // A decimal comma is the point.
  HWND feed = Control("Edit4");
  SetFocus(feed);
  SendMessageW(feed, EM_SETSEL, 0, -1);
  type(feed, L"1,5");
  EXPECT_EQ(TextOf(feed), L"1.5");
  EXPECT_EQ(selection(feed), (std::pair<DWORD, DWORD>(3, 3)));
  // An emptied pitch field gets "0" at once, selected, so the next key replaces it.
  HWND pitch = Control("Edit9");
  SetFocus(pitch);
  SendMessageW(pitch, EM_SETSEL, 0, -1);
  type(pitch, L"\b");
  EXPECT_EQ(TextOf(pitch), L"0");
  EXPECT_EQ(selection(pitch), (std::pair<DWORD, DWORD>(0, 1)));
  type(pitch, L"0.7");
  EXPECT_EQ(TextOf(pitch), L"0.7");
  EXPECT_EQ(form.Edit10.Text(), "0.7");
}

TEST_F(Win32WindowTest, AJobThroughTheButtonsWritesTheRecordedProgramAndAsksBeforeReplacingIt) {
  BoxAnswerer boxes;
  const fs::path program = fs::absolute("logo.nc");
  AnswerFile(Source / "examples/job.init");
  Click(Control("SpeedButton1"));
  AnswerFile(Source / "examples/pelk-logo.bmp");
  Click(Control("SpeedButton8"));
  AnswerFile(Source / "examples/iso-numbered.pkp");
  Click(Control("SpeedButton9"));
  // The status bars show the panels' texts, each also whole in its tooltip.
  for (const auto& [name, bar] : {std::pair<const char*, StatusBar*>{"StatusBar1", &Program().Form.StatusBar1},
                                  {"StatusBar2", &Program().Form.StatusBar2}}) {
    for (std::size_t i = 0; i < bar->Panels().size(); ++i) {
      wchar_t shown[256] = {}, tip[256] = {};
      SendMessageW(Control(name), SB_GETTEXTW, i, reinterpret_cast<LPARAM>(shown));
      SendMessageW(Control(name), SB_GETTIPTEXTW, MAKEWPARAM(i, 256), reinterpret_cast<LPARAM>(tip));
      EXPECT_EQ(std::wstring(shown), Wide(bar->PanelText(i))) << name << i;
      EXPECT_EQ(std::wstring(tip), Wide(bar->PanelText(i))) << name << i;
    }
  }
  EXPECT_NE(Program().Form.StatusBar2.PanelText(1).find("pelk-logo.bmp"), std::string::npos);
  AnswerFile(program);
  Click(Control("SpeedButton2"));
  ASSERT_TRUE(fs::exists(program));
  EXPECT_TRUE(ReadBinaryFile(program) == ReadBinaryFile(Source / "tests/golden/logo.nc"));
  // The picture dialog offers the language file's filters, in the dialogs' own form.
  ASSERT_EQ(Dialogs.size(), 4u);
  EXPECT_FALSE(Dialogs[1].Save);
  EXPECT_NE(Dialogs[1].Filter.find(L"*.bmp"), std::wstring::npos) << Narrow(Dialogs[1].Filter);
  EXPECT_TRUE(Dialogs[3].Save);
  // The success box, captioned with the application's title.
  ASSERT_EQ(boxes.Seen.size(), 1u);
  EXPECT_EQ(boxes.Seen[0].Caption, Wide(Application::Title));
  EXPECT_EQ(boxes.Seen[0].Text, Wide(Texts.MsgProgramSaved));

  // Again into the same file: asked first, Yes and No the system's, No the default; No
  // keeps the file as it is.
  WriteBinaryFile(program, "yesterday's program");
  boxes.Answer(IDNO);
  AnswerFile(program);
  Click(Control("SpeedButton2"));
  ASSERT_EQ(boxes.Seen.size(), 2u);
  EXPECT_EQ(boxes.Seen[1].Caption, Wide(Texts.CaptionQuestion));
  EXPECT_NE(boxes.Seen[1].Text.find(L"logo.nc"), std::wstring::npos);
  EXPECT_EQ(boxes.Seen[1].Buttons.size(), 2u);
  EXPECT_EQ(ReadBinaryFile(program), "yesterday's program");
  // Yes replaces it.
  boxes.Answer(IDYES);
  AnswerFile(program);
  Click(Control("SpeedButton2"));
  EXPECT_TRUE(ReadBinaryFile(program) == ReadBinaryFile(Source / "tests/golden/logo.nc"));
  // A cancelled save dialog writes nothing and asks nothing.
  const std::size_t seen = boxes.Seen.size();
  AnswerFile(std::nullopt);
  Click(Control("SpeedButton2"));
  EXPECT_EQ(boxes.Seen.size(), seen);
}

TEST_F(Win32WindowTest, TheBoxesHaveTheirCaptionsAndButtons) {
  BoxAnswerer boxes;
  platform_.MessageDlg("warned", MsgDlgType::Warning);
  boxes.Answer(IDABORT);
  platform_.MessageDlg("failed", MsgDlgType::Error);
  boxes.Answer(IDOK);
  EXPECT_TRUE(platform_.Ask("go on?", Question::ContinueCancel));
  boxes.Answer(IDCANCEL);
  EXPECT_FALSE(platform_.Ask("go on?", Question::ContinueCancel));
  ASSERT_EQ(boxes.Seen.size(), 4u);
  EXPECT_EQ(boxes.Seen[0].Caption, Wide(Texts.CaptionWarning));
  EXPECT_EQ(boxes.Seen[0].Buttons.size(), 1u);
  // The error box has one button, Abort.
  EXPECT_EQ(boxes.Seen[1].Caption, Wide(Texts.CaptionError));
  EXPECT_EQ(boxes.Seen[1].Text, L"failed");
  EXPECT_EQ(boxes.Seen[1].Buttons.size(), 1u);
  EXPECT_EQ(boxes.Seen[2].Caption, Wide(Texts.CaptionWarning));
  std::vector<std::wstring> buttons = boxes.Seen[2].Buttons;
  for (std::wstring& text : buttons) std::erase(text, L'&');
  EXPECT_EQ(buttons, (std::vector<std::wstring>{Wide(Texts.CaptionContinue), Wide(Texts.CaptionCancel)}));
}

TEST_F(Win32WindowTest, CancelAndEscapeStopARunningCommandAndNothingElseIsTaken) {
  struct Case {
    const char* Name;
    std::function<void(HWND cancel, HWND window)> Stop;
  };
  for (const Case& c : {Case{"Cancel",
                             [](HWND cancel, HWND) {
                               PostMessageW(cancel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
                               PostMessageW(cancel, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
                             }},
                        Case{"Escape", [](HWND, HWND window) { PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0); }}}) {
    SCOPED_TRACE(c.Name);
    BoxAnswerer boxes;
    bool sawProgress = false;
    // What a person does while the run goes on, handled when the run lets messages through.
    boxes.WhileTicking = [&] {
      if (!platform_.ShowingProgress()) return false;
      sawProgress = IsWindowVisible(Program().Window.ProgressBar()) && IsWindowVisible(Program().Window.CancelButton());
      PostMessageW(Control("Edit1"), WM_CHAR, L'9', 0);
      PostMessageW(Control("CheckBox21"), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
      PostMessageW(Control("CheckBox21"), WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
      PostMessageW(Control("SpeedButton7"), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
      PostMessageW(Control("SpeedButton7"), WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
      c.Stop(Program().Window.CancelButton(), Program().Window.Handle());
      return true;
    };
    SetFocus(Control("Edit3"));
    int rows = 0;
    Program().App.RunCommand([&] {
      for (int row = 0; row < 10000; ++row) {
        Program().App.ReportProgress(row, 10000);
        ++rows;
        Sleep(1);
      }
    });
    EXPECT_TRUE(sawProgress);
    EXPECT_LT(rows, 10000);  // stopped
    // Stopped without a box; the about box did not open, the field and the box kept theirs.
    EXPECT_TRUE(boxes.Seen.empty());
    EXPECT_EQ(Program().Form.Edit1.Text(), "1");
    EXPECT_FALSE(Program().Form.CheckBox21.Checked());
    EXPECT_FALSE(platform_.ShowingProgress());
    EXPECT_FALSE(Program().App.Busy());
    EXPECT_FALSE(IsWindowVisible(Program().Window.ProgressBar()));
    EXPECT_FALSE(IsWindowVisible(Program().Window.CancelButton()));
    EXPECT_EQ(GetFocus(), Control("Edit3"));  // the keys go where they went before
  }
  // Afterwards the window takes input again.
  Click(Control("CheckBox21"));
  EXPECT_TRUE(Program().Form.CheckBox21.Checked());
}

TEST_F(Win32WindowTest, ARunNamesItsStepBesideTheProgressBar) {
  HWND bar = Program().Window.ProgressBar();
  HWND step = Program().Window.ProgressStep();
  ASSERT_NE(step, nullptr);
  HWND lowerBar = Control("StatusBar2");
  const RECT whole = PlaceIn(bar, lowerBar);
  struct Seen {
    bool StepVisible;
    std::wstring Step;
    RECT Step_;
    RECT Bar;
    LRESULT Position;
  };
  std::vector<Seen> seen;
  auto look = [&] {
    seen.push_back({IsWindowVisible(step) != FALSE, TextOf(step), PlaceIn(step, lowerBar), PlaceIn(bar, lowerBar),
                    SendMessageW(bar, PBM_GETPOS, 0, 0)});
  };
  Program().App.RunCommand([&] {
    // Named before its first report, as a run names its first step.
    platform_.ShowProgressStep(Texts.ProgressGathering);
    Program().App.ReportProgress(50, 100);
    look();
    platform_.ShowProgressStep(Texts.ProgressOrdering);
    look();
    Program().App.ReportProgress(3, 4);
    look();
  });
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_TRUE(seen[0].StepVisible);
  EXPECT_EQ(seen[0].Step, Wide(Texts.ProgressGathering));
  EXPECT_EQ(seen[0].Position, 500);
  // The name at the bar's left, the bar in the rest of its place.
  EXPECT_EQ(seen[0].Step_.left, whole.left);
  EXPECT_EQ(seen[0].Bar.left, seen[0].Step_.right);
  EXPECT_EQ(seen[0].Bar.right, whole.right);
  EXPECT_GT(seen[0].Bar.right - seen[0].Bar.left, (whole.right - whole.left) / 3);
  // A new step starts from nothing, and its name replaces the last one.
  EXPECT_EQ(seen[1].Step, Wide(Texts.ProgressOrdering));
  EXPECT_EQ(seen[1].Position, 0);
  EXPECT_EQ(seen[2].Position, 750);
  EXPECT_NE(seen[1].Bar.left, seen[0].Bar.left);  // the longer name takes more room
  // A screen reader reads the name as the bar's: it comes just before the bar.
  EXPECT_EQ(GetWindow(bar, GW_HWNDPREV), step);
  // Gone with the run; the next run that names no step has the whole place.
  EXPECT_FALSE(IsWindowVisible(step));
  Program().App.RunCommand([&] {
    Program().App.ReportProgress(1, 4);
    look();
  });
  EXPECT_FALSE(seen[3].StepVisible);
  EXPECT_TRUE(EqualRect(&seen[3].Bar, &whole));
}

TEST_F(Win32WindowTest, TheSuccessBoxClosesWithReturnOrEscapeAndCtrlGWorksRightAfter) {
  const fs::path here = fs::current_path();  // opening a picture enters its folder
  TMainForm& form = Program().Form;
  Program().App.RunCommand([&] { form.OpenPictureFile(Source / "examples/pelk-logo.bmp"); });
  Program().App.RunCommand([&] { form.ChoosePostProcessorFile(Source / "examples/iso-numbered.pkp"); });
  ASSERT_TRUE(Program().Form.State.Picture.PictureLoaded);
  // Both keys, each after the shortest order's run too, whose progress display is up
  // until the box.
  struct Case {
    const char* Name;
    WORD Key;
    bool Shortest;
  };
  int run = 0;
  for (const Case& c : {Case{"Return", VK_RETURN, false}, Case{"Escape", VK_ESCAPE, true}}) {
    SCOPED_TRACE(c.Name);
    if (IsCheckedSilently(form.ShortestOrderBox) != c.Shortest) Click(Control("ShortestOrderBox"));
    const fs::path program = here / ("logo" + std::to_string(++run) + ".nc");
    AnswerFile(program);
    // A person at the keyboard: the box that comes up is answered with the key, and then
    // Ctrl+G is pressed again at once.
    HWND box = nullptr;
    std::chrono::steady_clock::time_point boxUp{};
    std::chrono::steady_clock::time_point pressed{};
    bool boxGone = false, closedByTheTest = false;
    BoxAnswerer watcher;
    watcher.WhileTicking = [&] {
      if (box == nullptr) {
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND window, LPARAM found) -> BOOL {
              wchar_t name[16] = {};
              GetClassNameW(window, name, 16);
              if (lstrcmpW(name, L"#32770") != 0 || !IsWindowVisible(window)) return TRUE;
              *reinterpret_cast<HWND*>(found) = window;
              return FALSE;
            },
            reinterpret_cast<LPARAM>(&box));
        if (box != nullptr) boxUp = std::chrono::steady_clock::now();
      } else if (IsWindow(box) && (GetFocus() == box || IsChild(box, GetFocus())) &&
                 std::chrono::steady_clock::now() - pressed > std::chrono::seconds(2)) {
        // Pressed once the box has the keyboard, as a person presses it on seeing the box;
        // again when another process's window had taken the foreground.
        if (GetForegroundWindow() != box) {
          SetForegroundWindow(box);
        } else {
          pressed = std::chrono::steady_clock::now();
          Press({c.Key});
        }
      } else if (IsWindow(box) && std::chrono::steady_clock::now() - boxUp > std::chrono::seconds(10)) {
        // The key did not close it: closed here, so that the test ends.
        closedByTheTest = true;
        EndDialog(box, IDOK);
      }
      return false;
    };
    // The box answerer itself answers nothing (a command no box has): the key closes it.
    watcher.Answer(0xFFF0);
    SetFocus(Control("Edit3"));
    const std::size_t dialogs = Dialogs.size();
    // The keyboard's keys go to the foreground window of the display, which the window
    // tests of other processes on it may take meanwhile: pressed again when they did.
    auto pressCtrlG = [&] {
      for (int attempt = 0; attempt < 10 && Dialogs.size() == dialogs + (boxGone ? 1 : 0); ++attempt) {
        SetForegroundWindow(Program().Window.Handle());
        RunLoop(20);
        if (GetForegroundWindow() != Program().Window.Handle()) continue;
        Press({VK_CONTROL, 'G'});
        RunLoop(200);
      }
    };
    pressCtrlG();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!boxGone && std::chrono::steady_clock::now() < end) {
      RunLoop(50);
      boxGone = box != nullptr && !IsWindow(box);
    }
    ASSERT_TRUE(boxGone);
    EXPECT_FALSE(closedByTheTest) << "the success box was not closed by the key";
    EXPECT_TRUE(fs::exists(program));
    ASSERT_EQ(watcher.Seen.size(), 1u);  // no question before it
    EXPECT_EQ(watcher.Seen.back().Text.substr(0, Texts.MsgProgramSaved.size()), Wide(Texts.MsgProgramSaved))
        << Narrow(watcher.Seen.back().Text);
    EXPECT_FALSE(platform_.ShowingProgress());
    EXPECT_FALSE(IsWindowVisible(Program().Window.ProgressBar()));
    EXPECT_FALSE(IsWindowVisible(Program().Window.CancelButton()));
    // Ctrl+G right after, without a click in the window: the save dialog is asked again
    // (and cancelled).
    watcher.WhileTicking = nullptr;
    AnswerFile(std::nullopt);
    pressCtrlG();
    EXPECT_EQ(Dialogs.size(), dialogs + 2);
  }
}

TEST_F(Win32WindowTest, DuringARunTheWindowAnswersWhatIsSentToItWithinMilliseconds) {
  // A screen reader asks the window from another process: its questions are messages sent
  // to the window's thread, answered when the thread handles its messages. Another thread
  // asks for the Cancel button's text and the main window's accessible object all through
  // a run of 1.5 s, and each answer's time is taken.
  HWND cancel = Program().Window.CancelButton();
  HWND window = Program().Window.Handle();
  std::atomic<bool> running{false}, over{false};
  std::vector<double> answers;  // milliseconds
  std::vector<std::wstring> texts;
  std::thread asker([&] {
    while (!running) Sleep(1);
    while (!over) {
      wchar_t text[64] = {};
      DWORD_PTR result = 0;
      const auto start = std::chrono::steady_clock::now();
      SendMessageTimeoutW(cancel, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000, &result);
      SendMessageTimeoutW(window, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT), SMTO_NORMAL, 5000, &result);
      const auto took = std::chrono::steady_clock::now() - start;
      if (over) break;
      answers.push_back(std::chrono::duration<double, std::milli>(took).count());
      texts.emplace_back(text);
      Sleep(7);
    }
  });
  const auto begun = std::chrono::steady_clock::now();
  Program().App.RunCommand([&] {
    running = true;
    // Work in slices of 0.1 ms between reports, 15000 of them.
    for (int slice = 0; slice < 15000; ++slice) {
      Program().App.ReportProgress(slice, 15000);
      const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(100);
      while (std::chrono::steady_clock::now() < until) {
      }
    }
    over = true;
  });
  const double runMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count();
  over = true;
  asker.join();
  // Answered during the run, while Cancel was up with its caption.
  ASSERT_GE(answers.size(), 10u);
  for (const std::wstring& text : texts) EXPECT_EQ(text, Wide(Texts.CaptionCancel));
  std::vector<double> sorted = answers;
  std::sort(sorted.begin(), sorted.end());
  std::printf("During a run of %.0f ms: %zu pairs of questions answered, median %.2f ms, 90%% within %.2f ms, "
              "slowest %.2f ms\n",
              runMs, sorted.size(), sorted[sorted.size() / 2], sorted[sorted.size() * 9 / 10], sorted.back());
}

TEST_F(Win32WindowTest, DuringARunAScreenReaderWalksTheWholeWindowAsBetweenRuns) {
  // What a screen reader does to find the Cancel button: it walks the window's accessible
  // tree from another thread, each node's name and children asked of the window's thread.
  HWND window = Program().Window.Handle();
  const std::wstring cancelName = Wide(Texts.CaptionCancel);
  struct Walk {
    int Nodes = 0;
    bool FoundCancel = false;
    double Ms = 0;
  };
  auto walk = [&]() {
    Walk result;
    const auto start = std::chrono::steady_clock::now();
    std::function<void(IAccessible*, HWND, int)> visit = [&](IAccessible* node, HWND at, int depth) {
      ++result.Nodes;
      VARIANT self;
      self.vt = VT_I4;
      self.lVal = CHILDID_SELF;
      BSTR name = nullptr;
      if (node->get_accName(self, &name) == S_OK && name != nullptr) {
        if (cancelName == name) result.FoundCancel = true;
        SysFreeString(name);
      }
      long count = 0;
      if (depth > 12 || node->get_accChildCount(&count) != S_OK || count <= 0) return;
      std::vector<VARIANT> children(static_cast<std::size_t>(count));
      long got = 0;
      if (AccessibleChildren(node, 0, count, children.data(), &got) != S_OK) return;
      for (long i = 0; i < got; ++i) {
        if (children[i].vt == VT_DISPATCH && children[i].pdispVal != nullptr) {
          IAccessible* child = nullptr;
          if (children[i].pdispVal->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&child)) == S_OK) {
            // A child window: its client area, with the controls on it.
            HWND own = nullptr;
            IAccessible* client = nullptr;
            if (WindowFromAccessibleObject(child, &own) == S_OK && own != nullptr && own != at &&
                AccessibleObjectFromWindow(own, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                           reinterpret_cast<void**>(&client)) == S_OK) {
              visit(client, own, depth + 1);
              client->Release();
            } else {
              visit(child, at, depth + 1);
            }
            child->Release();
          }
        } else {
          ++result.Nodes;
        }
        VariantClear(&children[i]);
      }
    };
    IAccessible* root = nullptr;
    if (AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                   reinterpret_cast<void**>(&root)) == S_OK) {
      visit(root, window, 0);
      root->Release();
    }
    result.Ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return result;
  };
  // Between runs: the window's thread waits for messages, as the program's loop does.
  Walk idle;
  {
    std::atomic<bool> done{false};
    std::thread reader([&] {
      CoInitializeEx(nullptr, COINIT_MULTITHREADED);
      idle = walk();
      CoUninitialize();
      done = true;
    });
    while (!done) {
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    reader.join();
  }
  // During a run of work in slices of 0.1 ms between reports, until the walk is over.
  Walk busy;
  bool walkedDuringTheRun = false;
  {
    std::atomic<bool> done{false}, started{false};
    std::thread reader([&] {
      while (!started) Sleep(1);
      CoInitializeEx(nullptr, COINIT_MULTITHREADED);
      busy = walk();
      CoUninitialize();
      done = true;
    });
    Program().App.RunCommand([&] {
      started = true;
      for (int slice = 0; slice < 600000 && !done; ++slice) {
        Program().App.ReportProgress(slice, 600000);
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(100);
        while (std::chrono::steady_clock::now() < until) {
        }
      }
      walkedDuringTheRun = done;
    });
    reader.join();
  }
  ASSERT_GT(idle.Nodes, 100);
  EXPECT_EQ(busy.Nodes, idle.Nodes);
  EXPECT_TRUE(walkedDuringTheRun);
  EXPECT_TRUE(busy.FoundCancel);  // shown during the run, and named
  std::printf("A walk of %d accessible nodes: %.0f ms between runs, %.0f ms during a run\n", idle.Nodes, idle.Ms,
              busy.Ms);
}

TEST_F(Win32WindowTest, KeysAndDroppedFilesRunTheButtonsCommands) {
  BoxAnswerer boxes;
  // Every key of the window runs its button's command: the dialog it opens tells which.
  HACCEL table = Program().Binder.Accelerators();
  ASSERT_NE(table, nullptr);
  std::vector<ACCEL> keys(static_cast<std::size_t>(CopyAcceleratorTableW(table, nullptr, 0)));
  CopyAcceleratorTableW(table, keys.data(), static_cast<int>(keys.size()));
  ASSERT_EQ(keys.size(), 6u);
  for (const ACCEL& key : keys) {
    if (key.key == VK_F1) continue;
    EXPECT_TRUE(key.fVirt & FCONTROL);
    AnswerFile(std::nullopt);
    SendMessageW(Program().Window.Handle(), WM_COMMAND, key.cmd, 0);
  }
  // Ctrl+B, Ctrl+P, Ctrl+E and Ctrl+S ask for a file; Ctrl+G says that there is no job yet.
  ASSERT_EQ(Dialogs.size(), 4u);
  EXPECT_EQ(std::count_if(Dialogs.begin(), Dialogs.end(), [](const AskedDialog& d) { return d.Save; }), 1);
  ASSERT_EQ(boxes.Seen.size(), 1u);
  EXPECT_EQ(boxes.Seen[0].Caption, Wide(Texts.CaptionWarning));

  // F1: the help window with the window's section of the description.
  for (const ACCEL& key : keys) {
    if (key.key == VK_F1) SendMessageW(Program().Window.Handle(), WM_COMMAND, key.cmd, 0);
  }
  ASSERT_NE(platform_.HelpWindow(), nullptr);
  EXPECT_TRUE(IsWindowVisible(platform_.HelpWindow()));
  EXPECT_NE(TextOf(GetWindow(platform_.HelpWindow(), GW_CHILD)).find(L"The window"), std::wstring::npos);
  SendMessageW(platform_.HelpWindow(), WM_CLOSE, 0, 0);

  // Files dropped on the window, as the shell drops them: the post-processor chosen, the
  // picture opened.
  WriteBinaryFile("drop.bmp", BuildBmp(OneBitBmp({"010", "101"})));
  fs::copy_file(Source / "examples/hobby.pkp", "hobby.pkp");
  std::wstring names = fs::absolute("hobby.pkp").wstring() + L'\0' + fs::absolute("drop.bmp").wstring() + L'\0' + L'\0';
  HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  std::copy(names.begin(), names.end(), reinterpret_cast<wchar_t*>(drop + 1));
  GlobalUnlock(memory);
  PostMessageW(Program().Window.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
  Pump(300);
  EXPECT_EQ(fs::path(Program().Form.State.Picture.PicturePath).filename(), "drop.bmp");
  EXPECT_EQ(Program().Form.State.Picture.PictureWidth, 3);
  EXPECT_NE(Narrow(TextOf(Control("SpeedButton9"))), "");
}

TEST_F(Win32WindowTest, TheConversionWindowConvertsWithALivePreviewOrIsCancelled) {
  // 64 x 32: dark on the left, light on the right.
  {
    std::ofstream pgm("photo.pgm", std::ios::binary);
    pgm << "P5\n64 32\n255\n";
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 64; ++x) pgm.put(static_cast<char>(x < 32 ? 90 : 220));
    }
  }
  // Cancel: the job keeps no picture.
  bool shown = false;
  platform_.WhileConversionShown = [&](ConversionDialog& dialog) {
    shown = true;
    EXPECT_TRUE(IsWindowVisible(dialog.Handle()));
    EXPECT_FALSE(IsWindowEnabled(Program().Window.Handle()));  // modal
    Click(dialog.WindowOf("ConversionCancel"));
  };
  AnswerFile(fs::absolute("photo.pgm"));
  Click(Control("SpeedButton8"));
  EXPECT_TRUE(shown);
  EXPECT_TRUE(Program().Form.State.Picture.PicturePath.empty());
  EXPECT_TRUE(IsWindowEnabled(Program().Window.Handle()));

  // OK after another method, with a preview made for each choice.
  shown = false;
  platform_.WhileConversionShown = [&](ConversionDialog& dialog) {
    shown = true;
    if (dialog.PreviewPending()) ASSERT_TRUE(dialog.WaitForPreview(10000));
    EXPECT_EQ(dialog.FittedPicture().Width, 64u);
    EXPECT_EQ(dialog.FittedPicture().Height, 32u);
    EXPECT_EQ(dialog.FittedPicture().Levels.front(), 0);
    EXPECT_EQ(dialog.ActualPicture().Levels.back(), 255);
    HWND floyd = dialog.WindowOf("MethodFloydSteinberg");
    ASSERT_NE(floyd, nullptr);
    Click(floyd);
    EXPECT_EQ(SendMessageW(floyd, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(dialog.WindowOf("MethodThreshold"), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_FALSE(IsWindowEnabled(dialog.WindowOf("LevelSlider")));
    EXPECT_TRUE(dialog.PreviewPending());
    EXPECT_TRUE(dialog.WaitForPreview(10000));
    EXPECT_FALSE(dialog.PreviewPending());
    HWND ok = dialog.WindowOf("ConversionOk");
    EXPECT_TRUE(IsWindowEnabled(ok));
    Click(ok);
  };
  AnswerFile(fs::absolute("photo.pgm"));
  Click(Control("SpeedButton8"));
  EXPECT_TRUE(shown);
  EXPECT_EQ(Program().Form.State.Picture.PictureWidth, 64);
  EXPECT_EQ(Program().Form.State.Picture.PictureHeight, 32);
  EXPECT_TRUE(fs::exists(Program().Form.State.Picture.PicturePath));
  std::ifstream choices("PelkConversion.txt", std::ios::binary);
  std::string first;
  std::getline(choices, first);
  EXPECT_EQ(first, "method=floyd-steinberg\r");
}

TEST_F(Win32WindowTest, TheConversionWindowOffersTheClusteredScreenAndTheDepthFromTheGrey) {
  {
    std::ofstream pgm("photo.pgm", std::ios::binary);
    pgm << "P5\n64 32\n255\n";
    for (int i = 0; i < 64 * 32; ++i) pgm.put(static_cast<char>(i % 64 * 4));
  }
  bool shown = false;
  platform_.WhileConversionShown = [&](ConversionDialog& dialog) {
    shown = true;
    auto type = [](HWND field, const std::wstring& text) {
      SetFocus(field);
      SendMessageW(field, EM_SETSEL, 0, -1);
      for (wchar_t key : text) SendMessageW(field, WM_CHAR, key, 1);
    };
    HWND clustered = dialog.WindowOf("MethodClustered"), cell = dialog.WindowOf("Cell");
    HWND turned = dialog.WindowOf("ScreenTurned"), grey = dialog.WindowOf("GreyDepth");
    HWND angle = dialog.WindowOf("ToolAngle"), ok = dialog.WindowOf("ConversionOk");
    for (HWND control : {clustered, cell, turned, grey, angle}) ASSERT_NE(control, nullptr);
    // Each is shown where its row is, below the methods and above the level.
    RECT methods, level;
    GetWindowRect(dialog.WindowOf("MethodAtkinson"), &methods);
    GetWindowRect(dialog.WindowOf("LevelSlider"), &level);
    for (HWND control : {clustered, cell, turned, grey, angle}) {
      RECT place;
      GetWindowRect(control, &place);
      EXPECT_TRUE(IsWindowVisible(control));
      EXPECT_GE(place.top, methods.bottom);
      EXPECT_LE(place.bottom, level.top);
    }
    // The cell and the angle of the screen apply to the clustered screen alone.
    EXPECT_FALSE(IsWindowEnabled(cell));
    EXPECT_FALSE(IsWindowEnabled(turned));
    EXPECT_FALSE(IsWindowEnabled(angle));
    Click(clustered);
    EXPECT_EQ(SendMessageW(dialog.WindowOf("MethodThreshold"), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_TRUE(IsWindowEnabled(cell));
    EXPECT_TRUE(IsWindowEnabled(turned));
    type(cell, L"3");  // below the smallest cell: said, and OK stops
    EXPECT_FALSE(IsWindowEnabled(ok));
    EXPECT_EQ(TextOf(dialog.WindowOf("RasterSize")), Wide(Texts.ConversionCellUnusable));
    type(cell, L"8");
    EXPECT_TRUE(IsWindowEnabled(ok));
    EXPECT_EQ(SendMessageW(turned, BM_GETCHECK, 0, 0), BST_CHECKED);  // 45 degrees at first
    Click(turned);
    EXPECT_EQ(SendMessageW(turned, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // Depth from the grey takes the levels as they are: no method, the tool's angle.
    Click(grey);
    EXPECT_FALSE(IsWindowEnabled(clustered));
    EXPECT_FALSE(IsWindowEnabled(cell));
    EXPECT_TRUE(IsWindowEnabled(angle));
    type(angle, L"180");
    EXPECT_FALSE(IsWindowEnabled(ok));
    type(angle, L"60");
    EXPECT_TRUE(IsWindowEnabled(ok));
    if (dialog.PreviewPending()) EXPECT_TRUE(dialog.WaitForPreview(10000));
    Click(ok);
  };
  AnswerFile(fs::absolute("photo.pgm"));
  Click(Control("SpeedButton8"));
  EXPECT_TRUE(shown);
  EXPECT_TRUE(fs::exists(Program().Form.State.Picture.PicturePath));
  std::ifstream file("PelkConversion.txt", std::ios::binary);
  const std::string choices((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(choices,
            "method=clustered\r\nlevel=128\r\nauto-level=no\r\nkeep-aspect=yes\r\ncell=8\r\nscreen-angle=0\r\n"
            "dot-depth=grey\r\ntool-angle=60\r\n");
}

TEST_F(Win32WindowTest, AJpegIsConvertedAndShownOrRefusedWithoutItsLibrary) {
  BoxAnswerer boxes;
  const fs::path photo = Source / "tests/data/pictures/cjpeg-grey.jpg";
  bool shown = false;
  platform_.WhileConversionShown = [&](ConversionDialog& dialog) {
    shown = true;
    if (dialog.PreviewPending()) EXPECT_TRUE(dialog.WaitForPreview(10000));
    EXPECT_GT(dialog.FittedPicture().Width, 0u);
    Click(dialog.WindowOf("ConversionOk"));
  };
  AnswerFile(photo);
  Click(Control("SpeedButton8"));
#if PELK_WITH_DECODERS
  // Converted in the conversion window; its raster is the job's picture, in the preview.
  EXPECT_TRUE(shown);
  EXPECT_TRUE(boxes.Seen.empty());
  EXPECT_TRUE(fs::exists(Program().Form.State.Picture.PicturePath));
  const ImageData* preview = ImageOf(Control("Image5"));
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->Picture.Width, Program().Form.State.Picture.PictureWidth);
  EXPECT_FALSE(preview->Picture.Whole.Grey.empty());
#else
  // Without the JPEG library the picture is refused, naming its format.
  EXPECT_FALSE(shown);
  ASSERT_EQ(boxes.Seen.size(), 1u);
  EXPECT_NE(boxes.Seen[0].Text.find(L"JPEG"), std::wstring::npos);
  EXPECT_TRUE(Program().Form.State.Picture.PicturePath.empty());
#endif
}

TEST_F(Win32WindowTest, TheConversionPreviewIsMadeForItsAreaAndTheFieldsTakeWhatIsTyped) {
  // 600 x 450, a grey ramp: larger than the preview area, so it is reduced.
  {
    std::ofstream pgm("ramp.pgm", std::ios::binary);
    pgm << "P5\n600 450\n255\n";
    for (int y = 0; y < 450; ++y) {
      for (int x = 0; x < 600; ++x) pgm.put(static_cast<char>(x * 255 / 599));
    }
  }
  bool shown = false;
  platform_.WhileConversionShown = [&](ConversionDialog& dialog) {
    shown = true;
    if (dialog.PreviewPending()) EXPECT_TRUE(dialog.WaitForPreview(10000));
    // Made for the area's pixels, so that it is shown 1:1, not scaled again.
    RECT area;
    GetClientRect(dialog.WindowOf("PreviewArea"), &area);
    const double scale = std::min(area.right / 600.0, area.bottom / 450.0);
    EXPECT_LE(std::abs(static_cast<double>(dialog.FittedPicture().Width) - 600 * scale), 1.0);
    EXPECT_LE(std::abs(static_cast<double>(dialog.FittedPicture().Height) - 450 * scale), 1.0);
    // The decimal comma, typed, is the point; a raster too wide for a program is refused.
    HWND width = dialog.WindowOf("WidthMm");
    ASSERT_NE(width, nullptr);
    auto type = [](HWND field, const std::wstring& text) {
      SetFocus(field);
      SendMessageW(field, EM_SETSEL, 0, -1);
      for (wchar_t key : text) SendMessageW(field, WM_CHAR, key, 1);
    };
    type(width, L"150,5");
    EXPECT_EQ(TextOf(width), L"150.5");
    EXPECT_TRUE(IsWindowEnabled(dialog.WindowOf("ConversionOk")));
    type(width, L"40000");  // 80000 columns
    EXPECT_NE(TextOf(dialog.WindowOf("RasterSize")).find(L"65535"), std::wstring::npos);
    EXPECT_FALSE(IsWindowEnabled(dialog.WindowOf("ConversionOk")));
    type(width, L"100");
    EXPECT_TRUE(IsWindowEnabled(dialog.WindowOf("ConversionOk")));

    // The automatic level: the field and the slider show the level used.
    HWND level = dialog.WindowOf("Level");
    Click(dialog.WindowOf("MethodThreshold"));
    EXPECT_TRUE(IsWindowEnabled(level));
    type(level, L"40");
    EXPECT_EQ(TextOf(level), L"40");
    Click(dialog.WindowOf("AutoLevel"));
    if (dialog.PreviewPending()) EXPECT_TRUE(dialog.WaitForPreview(10000));
    const int used = std::stoi(TextOf(level));
    EXPECT_GT(used, 100);  // a ramp's middle
    EXPECT_LT(used, 155);
    EXPECT_EQ(SendMessageW(dialog.WindowOf("LevelSlider"), TBM_GETPOS, 0, 0), used);
    Click(dialog.WindowOf("AutoLevel"));
    EXPECT_EQ(TextOf(level), L"40");
    Click(dialog.WindowOf("ConversionCancel"));
  };
  AnswerFile(fs::absolute("ramp.pgm"));
  Click(Control("SpeedButton8"));
  EXPECT_TRUE(shown);
}

TEST_F(Win32WindowTest, TheConversionWindowShowsEveryControlOfItsObjectInAPlaceOfItsOwn) {
  {
    std::ofstream pgm("photo.pgm", std::ios::binary);
    pgm << "P5\n1200 200\n255\n";
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 1200; ++x) pgm.put(static_cast<char>(x * 255 / 1199));
    }
  }
  bool shown = false;
  platform_.WhileConversionShown = [&](ConversionDialog& dialog) {
    shown = true;
    if (dialog.PreviewPending()) EXPECT_TRUE(dialog.WaitForPreview(10000));
    // Every control of the window, shown, inside the window and on no other; a label, a
    // box and a button carry the caption of their control.
    RECT client;
    GetClientRect(dialog.Handle(), &client);
    const std::vector<std::string> names{
        "MethodLabel", "MethodThreshold", "MethodOrdered", "MethodFloydSteinberg", "MethodAtkinson",
        "MethodClustered", "CellLabel", "Cell", "ScreenTurned", "GreyDepth", "ToolAngleLabel", "ToolAngle",
        "LevelLabel", "LevelSlider", "Level", "AutoLevel", "WidthLabel", "WidthMm", "HeightLabel", "HeightMm",
        "KeepAspect", "RasterSize", "PreviewTabs", "ConversionOk", "ConversionCancel"};
    std::vector<std::pair<std::string, RECT>> places;
    for (const std::string& name : names) {
      SCOPED_TRACE(name);
      HWND control = dialog.WindowOf(name);
      ASSERT_NE(control, nullptr);
      EXPECT_TRUE(IsWindowVisible(control));
      const RECT place = PlaceIn(control, dialog.Handle());
      EXPECT_GE(place.left, 0);
      EXPECT_GE(place.top, 0);
      EXPECT_LE(place.right, client.right);
      EXPECT_LE(place.bottom, client.bottom);
      for (const auto& [other, at] : places) {
        RECT common;
        EXPECT_FALSE(IntersectRect(&common, &place, &at)) << "over " << other;
      }
      places.emplace_back(name, place);
    }
    EXPECT_EQ(TextOf(dialog.WindowOf("GreyDepth")), Wide(Texts.ConversionGreyDepth));
    EXPECT_EQ(TextOf(dialog.WindowOf("CellLabel")), Wide(Texts.ConversionCell));
    EXPECT_EQ(TextOf(dialog.WindowOf("ScreenTurned")), Wide(Texts.ConversionScreenTurned));
    EXPECT_EQ(TextOf(dialog.WindowOf("ToolAngleLabel")), Wide(Texts.ConversionToolAngle));
    EXPECT_EQ(TextOf(dialog.WindowOf("MethodClustered")), Wide(Texts.ConversionClustered));
    // Each field's label comes just before it, as a screen reader looks for it.
    for (auto [label, field] : {std::pair{"CellLabel", "Cell"}, {"ToolAngleLabel", "ToolAngle"}, {"WidthLabel", "WidthMm"}}) {
      EXPECT_EQ(GetWindow(dialog.WindowOf(field), GW_HWNDPREV), dialog.WindowOf(label)) << field;
    }
    // The preview of a wide picture was made for the area's width, and within its height.
    RECT area;
    GetClientRect(dialog.WindowOf("PreviewArea"), &area);
    EXPECT_LE(std::abs(static_cast<int>(dialog.FittedPicture().Width) - area.right), 1);
    EXPECT_LE(static_cast<LONG>(dialog.FittedPicture().Height), area.bottom);

    Click(dialog.WindowOf("ConversionCancel"));
  };
  AnswerFile(fs::absolute("photo.pgm"));
  Click(Control("SpeedButton8"));
  ASSERT_TRUE(shown);
}

TEST_F(Win32WindowTest, F1OpensTheHelpPageOfTheTextsLanguageOrThePlainHelpWithoutIt) {
  // The help folder the build put beside pelk.exe, as the zip and the installer have it:
  // both pages, and every picture they show.
  const fs::path installed = fs::absolute(PELK_EXE_PATH).parent_path() / "help";
  for (const char* page : {"hu.html", "en.html"}) {
    SCOPED_TRACE(page);
    const std::string text = ReadBinaryFile(installed / page);
    EXPECT_EQ(text, ReadBinaryFile(Source / "docs/help" / page));
    for (std::size_t at = text.find("src=\""); at != std::string::npos; at = text.find("src=\"", at + 1)) {
      const std::size_t end = text.find('"', at + 5);
      EXPECT_TRUE(fs::is_regular_file(installed / text.substr(at + 5, end - at - 5))) << text.substr(at + 5, end - at - 5);
    }
  }
  platform_.HelpFolder = installed;
  HWND window = Program().Window.Handle();
  auto pressF1 = [&] {
    HACCEL table = Program().Binder.Accelerators();
    std::vector<ACCEL> keys(static_cast<std::size_t>(CopyAcceleratorTableW(table, nullptr, 0)));
    CopyAcceleratorTableW(table, keys.data(), static_cast<int>(keys.size()));
    for (const ACCEL& key : keys) {
      if (key.key == VK_F1) SendMessageW(window, WM_COMMAND, key.cmd, 0);
    }
  };
  // Hungarian texts: the Hungarian page, in the browser; no window of the program's own.
  pressF1();
  ASSERT_EQ(OpenedPages.size(), 1u);
  EXPECT_EQ(OpenedPages[0], installed / "hu.html");
  EXPECT_EQ(platform_.HelpWindow(), nullptr);
  // English texts: the English page.
  const LanguageTexts hungarian = Texts;
  Texts = DecodeLanguageFile(ReadBinaryFile(Source / "examples/LangFile.txt")).Texts;
  pressF1();
  Texts = hungarian;
  ASSERT_EQ(OpenedPages.size(), 2u);
  EXPECT_EQ(OpenedPages[1], installed / "en.html");
  EXPECT_EQ(platform_.HelpWindow(), nullptr);
  // No browser opens it: the plain help, the window's section of the description.
  OpenPages = false;
  pressF1();
  EXPECT_EQ(OpenedPages.size(), 3u);
  ASSERT_NE(platform_.HelpWindow(), nullptr);
  EXPECT_TRUE(IsWindowVisible(platform_.HelpWindow()));
  EXPECT_EQ(TextOf(platform_.HelpWindow()), Wide(Texts.CaptionHelp));
  SendMessageW(platform_.HelpWindow(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindowVisible(platform_.HelpWindow()));
  // A program without its help folder: the plain help too, and no browser asked.
  OpenPages = true;
  platform_.HelpFolder = fs::absolute("nowhere");
  pressF1();
  EXPECT_EQ(OpenedPages.size(), 3u);
  EXPECT_TRUE(IsWindowVisible(platform_.HelpWindow()));
  EXPECT_NE(TextOf(GetWindow(platform_.HelpWindow(), GW_CHILD)).find(L"The window"), std::wstring::npos);
}

TEST_F(Win32WindowTest, TheToolpathWindowDrawsADotWhereEachMoveIs) {
  WriteBinaryFile("job.bmp", BuildBmp(OneBitBmp({"0110", "1001", "0000"})));
  fs::copy_file(Source / "examples/hobby.pkp", "hobby.pkp");
  TMainForm& form = Program().Form;
  Program().App.RunCommand([&] { form.OpenPictureFile(fs::absolute("job.bmp")); });
  Program().App.RunCommand([&] { form.ChoosePostProcessorFile(fs::absolute("hobby.pkp")); });
  Click(Control("CheckBox12"));  // every point on its own
  Click(Control("SpeedButton10"));
  ToolpathWindow* window = Program().Window.Toolpath();
  ASSERT_TRUE(window->Visible());
  SetWindowPos(window->Handle(), nullptr, 0, 0, 500, 420, SWP_NOMOVE | SWP_NOZORDER);
  Pump(100);
  RedrawWindow(window->Canvas(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);

  const ToolpathView& view = form.Toolpath;
  const ToolpathMoves* moves = view.Moves();
  ASSERT_NE(moves, nullptr);
  ASSERT_EQ(moves->Size(), 8u);
  RECT canvas;
  GetClientRect(window->Canvas(), &canvas);
  EXPECT_EQ(view.View().Width, canvas.right);
  // On the screen: every move's dot is the moves' dark blue at its centre, and between the
  // dots of a row it is not.
  HDC dc = GetDC(window->Canvas());
  for (std::size_t i = 0; i < moves->Size(); ++i) {
    const int x = static_cast<int>(view.View().PixelX(moves->StartX()[i]));
    const int y = static_cast<int>(view.View().PixelY(moves->Y()[i]));
    EXPECT_EQ(GetPixel(dc, x, y), RGB(0x1a, 0x23, 0x7e)) << i;
  }
  const int between = static_cast<int>(view.View().PixelX((moves->StartX()[0] + moves->StartX()[1]) / 2));
  const int row =
      static_cast<int>(view.View().PixelY(moves->Y()[0])) - 2 - static_cast<int>(0.4 * 0.5 * view.View().PixelsPerMm);
  EXPECT_NE(GetPixel(dc, between, row), RGB(0x1a, 0x23, 0x7e));
  ReleaseDC(window->Canvas(), dc);
  // The slider shows the moves up to its place; Play runs them from the start.
  SendMessageW(window->Slider(), TBM_SETPOS, TRUE, 3);
  SendMessageW(window->Handle(), WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 3), reinterpret_cast<LPARAM>(window->Slider()));
  EXPECT_EQ(view.Shown(), 3u);
  Click(window->PlayButton());
  EXPECT_TRUE(view.Playing());
  EXPECT_EQ(TextOf(window->PlayButton()), Wide(Texts.CaptionToolpathPause));
  // A job of 8 moves plays in 20 s: the next move shows within 2.5 s.
  for (int i = 0; i < 40 && view.Shown() <= 3; ++i) Pump(100);
  EXPECT_GT(view.Shown(), 3u);
  Click(window->PlayButton());
  EXPECT_FALSE(view.Playing());
  // Its close button hides it and tells the form.
  SendMessageW(window->Handle(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(window->Visible());
  EXPECT_FALSE(form.Toolpath.Visible());
}

TEST_F(Win32WindowTest, TheToolpathOfDotsFromTheGreyNamesTheirSizesUnderTheTotals) {
  {
    std::ofstream pgm("photo.pgm", std::ios::binary);
    pgm << "P5\n16 8\n255\n";
    for (int i = 0; i < 16 * 8; ++i) pgm.put(static_cast<char>(i % 16 * 16));
  }
  platform_.WhileConversionShown = [&](ConversionDialog& dialog) {
    Click(dialog.WindowOf("GreyDepth"));
    if (dialog.PreviewPending()) EXPECT_TRUE(dialog.WaitForPreview(10000));
    Click(dialog.WindowOf("ConversionOk"));
  };
  AnswerFile(fs::absolute("photo.pgm"));
  Click(Control("SpeedButton8"));
  fs::copy_file(Source / "examples/hobby.pkp", "hobby.pkp");
  TMainForm& form = Program().Form;
  Program().App.RunCommand([&] { form.ChoosePostProcessorFile(fs::absolute("hobby.pkp")); });
  Click(Control("SpeedButton10"));
  ToolpathWindow* window = Program().Window.Toolpath();
  ASSERT_TRUE(window->Visible());
  ASSERT_FALSE(form.Toolpath.DotsText().empty());
  HWND dots = window->Dots();
  EXPECT_TRUE(IsWindowVisible(dots));
  EXPECT_EQ(TextOf(dots).find(Wide(form.Toolpath.DotsText())), 0u);
  // The last row of the window, under the drawing and the slider.
  RECT client, canvas, slider, row;
  GetClientRect(window->Handle(), &client);
  GetWindowRect(window->Canvas(), &canvas);
  GetWindowRect(window->Slider(), &slider);
  GetWindowRect(dots, &row);
  MapWindowPoints(nullptr, window->Handle(), reinterpret_cast<POINT*>(&canvas), 2);
  MapWindowPoints(nullptr, window->Handle(), reinterpret_cast<POINT*>(&slider), 2);
  MapWindowPoints(nullptr, window->Handle(), reinterpret_cast<POINT*>(&row), 2);
  EXPECT_LE(canvas.bottom, slider.top);
  EXPECT_GT(row.top, slider.bottom);
  EXPECT_LE(row.bottom, client.bottom);
  EXPECT_GT(row.right - row.left, 0);
}

TEST_F(Win32WindowTest, ACloseRequestRunsTheExitCommandAndCloses) {
  Program().Form.Edit1.SetText("7");
  SendMessageW(Program().Window.Handle(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(Program().Window.Closed());
  EXPECT_TRUE(fs::exists("Pelk.init"));
  EXPECT_TRUE(fs::exists("InitDirs.dirs"));
  // The next start finds what the last one left.
  program_.reset();
  program_.emplace(platform_);
  program_->Start();
  EXPECT_EQ(program_->Form.Edit1.Text(), "7");
}

TEST(Win32ProgramTest, AnswersItsVersionWithoutAWindow) {
  const ProgramResult run = RunProgram(PELK_EXE_PATH, {"--version"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, "pelk 0.631\n");
}

TEST(Win32ProgramTest, IsAWindowProgramWithItsIconManifestAndVersion) {
  const std::wstring exe = fs::absolute(PELK_EXE_PATH).wstring();
  HMODULE module = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(module, nullptr);
  // No console: the program's subsystem is the window's.
  const std::string bytes = ReadBinaryFile(fs::absolute(PELK_EXE_PATH));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(bytes.data());
  const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS64*>(bytes.data() + dos->e_lfanew);
  EXPECT_EQ(headers->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
  // The icon in the sizes Windows asks for, and the manifest.
  EXPECT_NE(FindResourceW(module, L"PELK", MAKEINTRESOURCEW(14)), nullptr);  // RT_GROUP_ICON
  for (int side : {16, 32, 48, 256}) {
    HICON icon = static_cast<HICON>(LoadImageW(module, L"PELK", IMAGE_ICON, side, side, 0));
    EXPECT_NE(icon, nullptr) << side;
    if (icon != nullptr) DestroyIcon(icon);
  }
  HRSRC manifest = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  ASSERT_NE(manifest, nullptr);
  const std::string text(static_cast<const char*>(LockResource(LoadResource(module, manifest))),
                         SizeofResource(module, manifest));
  EXPECT_NE(text.find("Microsoft.Windows.Common-Controls"), std::string::npos);
  EXPECT_NE(text.find("PerMonitorV2"), std::string::npos);
  // The version resource: 0.631.
  HRSRC version = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(16));  // RT_VERSION
  ASSERT_NE(version, nullptr);
  const char* block = static_cast<const char*>(LockResource(LoadResource(module, version)));
  const std::size_t size = SizeofResource(module, version);
  const std::string data(block, size);
  const std::string signature("\xBD\x04\xEF\xFE", 4);
  const std::size_t at = data.find(signature);
  ASSERT_NE(at, std::string::npos);
  VS_FIXEDFILEINFO info{};
  std::memcpy(&info, data.data() + at, sizeof info);
  EXPECT_EQ(info.dwFileVersionMS, MAKELONG(631, 0));
  FreeLibrary(module);
}

}  // namespace
}  // namespace pelk::win32

int main(int argc, char** argv) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
  InitCommonControlsEx(&controls);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
