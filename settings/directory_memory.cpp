#include "settings/directory_memory.h"

#include <array>
#include <cstdint>
#include <vector>

#include "model/errors.h"
#include "model/files.h"

namespace pelk {
namespace {

// The entries in the order of their lines.
template <typename Memory>
auto EntriesOf(Memory& memory) {
  return std::array{&memory.PictureFolder, &memory.PostProcessorFolder, &memory.ProgramFolder,
                    &memory.SettingsFolder, &memory.PostProcessorPath};
}

}  // namespace

DirectoryMemoryRead DecodeDirectoryMemory(std::string_view content, bool readFailed) {
  if (const std::size_t end = content.find('\x1A'); end != std::string_view::npos) {
    // The file ended before the failing read: nothing after it was ever needed.
    content = content.substr(0, end);
    readFailed = false;
  }
  if (readFailed) {
    // The line being read when the failure came is not a line of the file.
    const std::size_t lastEnd = content.find_last_of("\r\n");
    content = lastEnd == std::string_view::npos ? std::string_view() : content.substr(0, lastEnd + 1);
  }
  const std::vector<std::string> lines = SplitTextLines(content);
  DirectoryMemoryRead read;
  const auto entries = EntriesOf(read.Entries);
  for (std::size_t i = 0; i < entries.size() && i < lines.size(); ++i) *entries[i] = lines[i];
  read.Complete = !readFailed || lines.size() >= entries.size();
  return read;
}

std::string EncodeDirectoryMemory(const DirectoryMemory& memory) {
  std::string content;
  for (const std::string* entry : EntriesOf(memory)) content += *entry + "\r\n";
  return content;
}

DirectoryMemoryRead ReadDirectoryMemory() {
  int error = 0;
  const std::string content = ReadFileUntilFailure(DirectoryMemoryFileName, SIZE_MAX, error);
  return DecodeDirectoryMemory(content, error != 0);
}

void WriteDirectoryMemory(const DirectoryMemory& memory) {
  WriteWholeFile(DirectoryMemoryFileName, EncodeDirectoryMemory(memory));
}

}  // namespace pelk
