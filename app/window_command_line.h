#pragma once
// The window program's command line. Its own options begin with two dashes; arguments
// with one dash (-platform, -style, ...) and their values are left to Qt.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pelk {

struct WindowOptions {
  bool Help = false;
  bool Version = false;
  bool UserFolder = false;  // start in the folder of its own (the desktop menu's entry)
};

/// Parses the arguments (without the program name). Throws std::invalid_argument with a
/// one-line message for an option of two dashes that is not the window program's.
WindowOptions ParseWindowCommandLine(const std::vector<std::string>& arguments);

/// The text of --help.
std::string WindowUsageText();

/// What differs between the window programs before their window opens.
struct WindowStartHooks {
  /// Writes a text (UTF-8) where the person who started the program reads it; `failure`:
  /// an error, else an answer (--help, --version).
  std::function<void(const std::string& text, bool failure)> Tell;
  /// Starts the window toolkit, once the program is to open its window.
  std::function<void()> StartToolkit;
  /// Shows why the window cannot open (a Windows-1250 text, as every message of the
  /// system is), with the toolkit started.
  std::function<void(const std::string& message)> ShowStartFailure;
};

/// What both window programs do before their window: reads the command line (without the
/// program's name), answers --help and --version, starts the toolkit and enters the
/// folder of its own for --user-folder; the folder it leaves current is the window's start
/// folder, where the program's own files are. The exit status when the program ends here
/// (2 for an option it does not know, 1 when its folder cannot be entered); none when the
/// window is to open.
std::optional<int> PrepareWindowStart(const std::vector<std::string>& arguments, const WindowStartHooks& hooks);

}  // namespace pelk
