#pragma once
// The folder the program was started in. Its own files (LangFile.txt, Pelk.init,
// InitDirs.dirs) are read there at start, and the exit command returns there before it
// writes them, whatever folders the file dialogs visited in between.

#include <filesystem>

namespace pelk {

/// The current folder, as the start folder: empty when it cannot be taken (then the exit
/// command writes into whatever folder is current). The window's creation handler takes
/// it, in the folder the program's main has left current.
[[nodiscard]] std::filesystem::path TakeStartDir();

/// The window program's folder of its own, used when it is started from the desktop menu:
/// "pelk" in $XDG_CONFIG_HOME, or in ~/.config when XDG_CONFIG_HOME is unset, empty or
/// not an absolute path. On Windows (the Start menu's entry) "Pelk" in %APPDATA%, or in the
/// user's roaming application data folder that the system knows when APPDATA is unset or
/// not an absolute path. Throws InOutError when there is no such folder to find.
std::filesystem::path UserFolder();

/// Makes UserFolder() the current folder, creating it (and the folders above it that are
/// missing, readable by the user alone) on the first start. Throws InOutError naming the
/// folder when it cannot be made or entered. Called before the window is made.
void EnterUserFolder();

}  // namespace pelk
