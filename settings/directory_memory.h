#pragma once
// The directory memory: the folders the file dialogs start in and the post-processor file
// chosen last. Each entry holds a path in the platform's encoding, empty until its command
// first sets it; the window keeps the entries, and start-up and exit carry them from one
// run of the program to the next in InitDirs.dirs.

#include <string>
#include <string_view>

namespace pelk {

struct DirectoryMemory {
  std::string PictureFolder;        // set by the picture opening after its dialog
  std::string PostProcessorFolder;  // set by the post-processor selection after its dialog
  std::string ProgramFolder;        // set by the generation command after its dialog
  std::string SettingsFolder;       // set by opening and saving settings files
  std::string PostProcessorPath;    // the post-processor file chosen last, reloaded at start
  bool operator==(const DirectoryMemory&) const = default;
};

/// The file of the directory memory, found in the current folder.
inline constexpr const char* DirectoryMemoryFileName = "InitDirs.dirs";

/// What a read of InitDirs.dirs gave.
struct DirectoryMemoryRead {
  DirectoryMemory Entries;
  /// False when reading failed before the fifth line: only the lines read whole before the
  /// failure are in Entries, the others are empty.
  bool Complete = true;
};

/// The entries of InitDirs.dirs content: its first five lines in order, each as stored
/// (lines end at CR, CR LF or LF; 0x1A ends the file), missing lines empty, lines after the
/// fifth ignored. `readFailed` says that the content is what was read before a read
/// failure: a line counts then only when its end was read.
DirectoryMemoryRead DecodeDirectoryMemory(std::string_view content, bool readFailed = false);
/// The five entries, one line each, each ending with CR LF.
std::string EncodeDirectoryMemory(const DirectoryMemory& memory);

/// Reads InitDirs.dirs in the current folder (read access only). Throws InOutError when
/// the file cannot be opened; a failure while reading it is reported in the result.
DirectoryMemoryRead ReadDirectoryMemory();
/// Writes InitDirs.dirs in the current folder, whole or not at all: an existing file stays
/// as it was when the write fails (InOutError).
void WriteDirectoryMemory(const DirectoryMemory& memory);

}  // namespace pelk
