#pragma once
// The platform for the real window on Windows: the common file dialogs, message boxes,
// the system beep, the preview loader, the conversion window and a progress display
// inside the window.

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/progress_share.h"
#include "win32/binding.h"

namespace pelk::win32 {

class ConversionDialog;
class MainWindow;

/// The dialog filter "Description|*.ext|..." in the form of the common dialogs: the parts
/// separated by NUL characters, the whole ended by two. An empty filter gives an empty
/// string (all files).
std::wstring CommonDialogFilter(std::string_view filter);

class Win32Platform : public Platform {
 public:
  Win32Platform() = default;
  ~Win32Platform() override;
  Win32Platform(const Win32Platform&) = delete;
  Win32Platform& operator=(const Win32Platform&) = delete;

  /// The window that owns the dialogs and boxes (none: they stand alone).
  void SetWindow(HWND window) { window_ = window; }
  /// The progress bar of the window, its button that stops the command and the text that
  /// names the run's step, left of the bar; ShowProgress shows nothing without them, but
  /// still handles messages.
  void SetProgressDisplay(HWND bar, HWND cancel, HWND step = nullptr);
  /// The main window as the owner of the dialogs, with its progress display; nullptr
  /// detaches it.
  void AttachWindow(MainWindow* window);
  /// Shows a picture that LoadPreview has read on the image's window; set by the binding.
  std::function<void(const Image& image, PreviewPicture picture, const std::filesystem::path& source)> ShowPicture;
  /// The sizes LoadPreview reads a picture at for the image's window (see qt_platform.h).
  std::function<SIZE(const Image& image)> FitSizeOf;
  std::function<SIZE(const Image& image)> WindowSizeOf;

  /// Seams for tests. Runs a common file dialog in place of GetOpenFileNameW and
  /// GetSaveFileNameW: given what they would be given, it answers as they do.
  std::function<bool(OPENFILENAMEW& settings, bool save)> RunCommonDialog;
  /// Runs once the conversion window is shown, with the window: tests work its controls
  /// and close it.
  std::function<void(ConversionDialog& dialog)> WhileConversionShown;
  /// The folder of the user help's pages (hu.html, en.html and their pictures): by default
  /// help\ beside the program, where the zip and the installer put it.
  std::filesystem::path HelpFolder = DefaultHelpFolder();
  /// Opens a help page in the system's web browser: true when it opened. A seam for tests;
  /// by default the shell's "open" of the file.
  std::function<bool(const std::filesystem::path& page)> OpenHelpPage;

  std::optional<std::filesystem::path> OpenFileDialog(const FileDialog& dialog) override;
  std::optional<std::filesystem::path> SaveFileDialog(const FileDialog& dialog) override;
  void MessageDlg(const std::string& text, MsgDlgType type) override;
  bool Ask(const std::string& text, Question kind) override;
  void ShowMessage(const std::string& text) override;
  void Beep() override;
  void HelpCommand(int command) override;
  std::optional<std::string> LoadPreview(Image& image, const std::filesystem::path& path) override;
  bool RunConversionWindow(ConversionWindow& window) override;
  void ShowException(const std::string& text) override;
  bool ShowProgress(std::int64_t done, std::int64_t total) override;
  void EndProgress() override;
  void ShowProgressStep(const std::string& name) override;

  /// help\ in the program's own folder.
  static std::filesystem::path DefaultHelpFolder();
  /// The help page for the texts in use: Hungarian texts get hu.html, others en.html.
  std::filesystem::path HelpPage() const;

  /// Whether a command shows its progress now: the window takes no input but the cancel
  /// button's and the Escape key.
  bool ShowingProgress() const { return busy_; }
  /// The plain-text help window, once a help command has made it: shown when the help's
  /// page is missing or no browser opens it.
  HWND HelpWindow() const { return help_; }

 private:
  std::optional<std::filesystem::path> RunFileDialog(const FileDialog& dialog, bool save);
  void BeginProgress();
  void HandleMessages();
  void PlaceStep();
  void ShowPlainHelp();

  HWND window_ = nullptr;
  HWND help_ = nullptr;
  HWND progress_ = nullptr;
  HWND cancel_ = nullptr;
  HWND step_ = nullptr;
  RECT barPlace_{};      // the bar's place in its parent without a step's name
  std::wstring stepName_;
  HWND focusBefore_ = nullptr;  // where the keys went when the command began to show progress
  Slot cancelSlot_;
  bool busy_ = false;
  bool cancelRequested_ = false;
  ProgressShare share_;  // which reports change what the bar shows
  int shownPerMille_ = -1;
  std::chrono::steady_clock::time_point lastPaint_{};
  std::chrono::steady_clock::time_point lastMessages_{};
  std::chrono::nanoseconds messagesCost_{0};
};

}  // namespace pelk::win32
