#pragma once
// The folder the program was started in. Its own files (LangFile.txt, Pelk.init,
// InitDirs.dirs) are read there at start, and the exit command returns there before it
// writes them, whatever folders the file dialogs visited in between.

#include <filesystem>

namespace pelk {

/// The current folder at the moment the process started; empty when it could not be
/// taken (then the exit command writes into whatever folder is current).
extern std::filesystem::path StartDir;

/// Takes the current folder as StartDir. The program's main calls it first, before any
/// window exists, and only once.
void TakeStartDir();

}  // namespace pelk
