#pragma once
// The post-processor file: its four sections of lines, held in the section store while
// the program runs.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pelk {

enum class Section { Format = 0, Header = 1, Moving = 2, ProgramEnd = 3 };

/// Keywords and capacities in lines, closing line included.
constexpr std::array<std::string_view, 4> SectionKeywords = {"format", "header", "moving", "pgmend"};
constexpr std::array<std::size_t, 4> SectionCapacities = {10, 20, 30, 30};

struct SectionStore {
  /// The lines of each section, the closing line (first character "}") last. A section
  /// that no loaded file has supplied is empty and writes nothing.
  std::array<std::vector<std::string>, 4> Lines;

  const std::vector<std::string>& operator[](Section s) const { return Lines[static_cast<std::size_t>(s)]; }
};

/// Reads a post-processor file into `store`. Each section the file contains replaces the
/// stored one; the others keep their lines. A section without a closing line is closed at
/// the end of the file. A section longer than its capacity refuses the whole file with
/// RefusedFileError and leaves the store as it was. Throws InOutError when the file cannot
/// be read.
void LoadPostProcessor(const std::string& path, SectionStore& store);

/// The same for a file's content; `name` names it in messages.
void LoadPostProcessorText(std::string_view content, const std::string& name, SectionStore& store);

}  // namespace pelk
