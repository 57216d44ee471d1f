#include "app/window_command_line.h"

#include <exception>
#include <stdexcept>

#include "app/version.h"
#include "settings/start_dir.h"

namespace pelk {

WindowOptions ParseWindowCommandLine(const std::vector<std::string>& arguments) {
  WindowOptions options;
  for (const std::string& argument : arguments) {
    if (argument == "-h" || argument == "--help") {
      options.Help = true;
    } else if (argument == "--version") {
      options.Version = true;
    } else if (argument == "--user-folder") {
      options.UserFolder = true;
    } else if (argument.rfind("--", 0) == 0) {
      throw std::invalid_argument("unknown option '" + argument + "' (see --help)");
    }
  }
  return options;
}

std::string WindowUsageText() {
  return "Usage: pelk [--user-folder] [Qt options]\n"
         "\n"
         "Opens the main window. Pelk keeps its own files (Pelk.init, InitDirs.dirs and the\n"
         "language file LangFile.txt) in the folder it is started in.\n"
         "\n"
#if defined(_WIN32)
         "  --user-folder   start in the folder of its own instead: %APPDATA%\\Pelk, made on\n"
         "                  the first start (the Start menu's entry)\n"
#else
         "  --user-folder   start in the folder of its own instead: $XDG_CONFIG_HOME/pelk,\n"
         "                  or ~/.config/pelk, made on the first start (the menu entry)\n"
#endif
         "  --help          show this text\n"
         "  --version       show the version\n";
}

std::optional<int> PrepareWindowStart(const std::vector<std::string>& arguments, const WindowStartHooks& hooks) {
  // Read before the toolkit, so that --help and --version need no display.
  WindowOptions options;
  try {
    options = ParseWindowCommandLine(arguments);
  } catch (const std::invalid_argument& e) {
    hooks.Tell(std::string("pelk: ") + e.what() + "\n", true);
    return 2;
  }
  if (options.Help) {
    hooks.Tell(WindowUsageText(), false);
    return 0;
  }
  if (options.Version) {
    hooks.Tell(std::string("pelk ") + ProgramVersion + "\n", false);
    return 0;
  }
  hooks.StartToolkit();
  if (options.UserFolder) {
    // Started from the menu: its files go to a folder of its own, not the home folder.
    try {
      EnterUserFolder();
    } catch (const std::exception& e) {
      hooks.ShowStartFailure(e.what());
      return 1;
    }
  }
  // The folder current now is the one the window takes as its start folder, where its own
  // files are.
  return std::nullopt;
}

}  // namespace pelk
