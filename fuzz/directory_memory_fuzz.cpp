// The folder memory file on any bytes: the entries read are written and read again
// unchanged, and a read that fails part way keeps every whole line read before it and
// nothing of the line it was in.

#include <array>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "settings/directory_memory.h"

using namespace pelk;

namespace {

auto EntriesOf(const DirectoryMemory& m) {
  return std::array{&m.PictureFolder, &m.PostProcessorFolder, &m.ProgramFolder, &m.SettingsFolder,
                    &m.PostProcessorPath};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  const DirectoryMemoryRead read = DecodeDirectoryMemory(content);
  if (!read.Complete) fuzz::PropertyFailed("a whole read is incomplete");
  const std::string written = EncodeDirectoryMemory(read.Entries);
  const DirectoryMemoryRead again = DecodeDirectoryMemory(written);
  if (!(again.Entries == read.Entries) || !again.Complete) {
    fuzz::PropertyFailed("the entries change when written and read again: " + fuzz::Printable(content.substr(0, 400)));
  }

  const DirectoryMemoryRead failed = DecodeDirectoryMemory(content, true);
  const auto whole = EntriesOf(read.Entries);
  const auto part = EntriesOf(failed.Entries);
  std::size_t lost = 0;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    if (*part[i] == *whole[i]) continue;
    ++lost;
    if (!part[i]->empty()) fuzz::PropertyFailed("a failed read gives an entry the file does not hold");
    for (std::size_t j = i + 1; j < whole.size(); ++j) {
      if (!part[j]->empty()) fuzz::PropertyFailed("a failed read gives an entry after a lost one");
    }
  }
  if (lost > 0 && failed.Complete) fuzz::PropertyFailed("a read that lost an entry counts as complete");
  return 0;
}
