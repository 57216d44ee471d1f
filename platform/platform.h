#pragma once

// What the window needs from a person or from the operating system. The Qt binding
// implements it for the real window; tests use a scripted fake.
//
// Texts (messages, filters, proposed file names) are Windows-1250 bytes; the implementation
// converts them for display. Paths are native file-system paths.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelk {

class ConversionWindow;
class Image;

enum class MsgDlgType {
  Warning,  // one OK button
  Error,    // one Abort button
};

/// The buttons of a question box; the first answers true, the second false, which is also
/// the default button and the answer when the box is closed otherwise.
enum class Question {
  YesNo,           // a question: Yes / No
  ContinueCancel,  // a warning: Continue / Cancel
};

/// The settings of one run of a file dialog.
struct FileDialog {
  /// Where the dialog opens; empty lets the platform choose.
  std::filesystem::path InitialDir;
  /// Filter entries in the form "Description|*.ext", several joined by "|".
  std::string Filter;
  /// The file name the dialog proposes; may be empty.
  std::string FileName;
  /// The open dialog shows a preview of the picture under the selection.
  bool PicturePreview = false;
  bool operator==(const FileDialog&) const = default;
};

/// One entry of a dialog filter: its description and its patterns ("*.a;*.b"), as written.
struct FilterEntry {
  std::string_view Description;
  std::string_view Patterns;
  bool operator==(const FilterEntry&) const = default;
};

/// The entries of a FileDialog's Filter, in its order: the parts between the '|' taken two
/// by two; a description without patterns gets empty ones, and an empty filter has none.
std::vector<FilterEntry> FilterEntries(std::string_view filter);

// The help system's commands.
inline constexpr int HelpCommandContents = 3;
inline constexpr int HelpCommandHelpOnHelp = 4;
inline constexpr int HelpCommandPartialKey = 261;  // with an empty key

class Platform {
 public:
  virtual ~Platform() = default;

  /// Runs a modal open dialog: the chosen file's path, or nothing when it is cancelled.
  /// The current folder is left alone; the caller decides what a confirmed choice changes.
  virtual std::optional<std::filesystem::path> OpenFileDialog(const FileDialog& dialog) = 0;
  /// Runs a modal save dialog, likewise. There is no default extension and no question
  /// about overwriting a file: the command asks with Ask for the file it will write.
  virtual std::optional<std::filesystem::path> SaveFileDialog(const FileDialog& dialog) = 0;

  /// A modal box with the platform's caption for the type; returns when it is closed.
  virtual void MessageDlg(const std::string& text, MsgDlgType type) = 0;
  /// A modal box that asks `text` with the buttons of `kind`: true for Yes or Continue,
  /// false for No, Cancel or a box closed otherwise. The second button is the default.
  virtual bool Ask(const std::string& text, Question kind) = 0;
  /// A plain modal box with one OK button, captioned with the application's title.
  virtual void ShowMessage(const std::string& text) = 0;
  /// The system's default beep.
  virtual void Beep() = 0;
  /// Asks the help system for one of the HelpCommand... commands; it answers as it can.
  virtual void HelpCommand(int command) = 0;
  /// Reads the picture file anew (also when the image shows the same path already), shows
  /// it in the image and sets the image's Picture; a picture larger than the image's area
  /// is read reduced to it, in bounded memory. When the file cannot be shown, returns the
  /// loader's message naming it, and the image keeps what it showed.
  virtual std::optional<std::string> LoadPreview(Image& image, const std::filesystem::path& path) = 0;
  /// Shows the conversion window modally, its controls wired by the caller, and keeps its
  /// preview up to date without blocking it: after every OnPreviewChanged it runs the
  /// window's Preview job on a thread of its own (abandoning the one before) and shows the
  /// result when it arrives. True when the user confirms with Ok, false when cancelled.
  virtual bool RunConversionWindow(ConversionWindow& window) = 0;
  /// The default error box: captioned with the application's title, the error's text, one
  /// OK button.
  virtual void ShowException(const std::string& text) = 0;
  /// Reports that a long command has done `done` of `total` steps. Called often, so it must
  /// be cheap. The platform shows the progress and a way to stop the command, and now and
  /// then lets the window repaint and takes a request to stop; no other input reaches the
  /// window meanwhile. Returns false once the person has asked to stop the command.
  virtual bool ShowProgress(std::int64_t done, std::int64_t total) = 0;
  /// The command that showed progress has ended, however it ended: the display goes.
  virtual void EndProgress() = 0;
  /// Names the step of the command that the progress counts from now on (empty: none),
  /// told before the step's first ShowProgress; the name goes with the display at
  /// EndProgress. A platform shows it with the progress, where it can; by default it
  /// is left out.
  virtual void ShowProgressStep(const std::string& name) { (void)name; }
};

}  // namespace pelk
