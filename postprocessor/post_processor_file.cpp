/*
 * Splits a post-processor text into lines, finds the sections by their opener lines and puts them
 * into the store. LoadPostProcessor only reads the file and hands its content on;
 * LoadPostProcessorText gathers the sections locally and touches the store after the whole text
 * has passed.
 */
#include "postprocessor/post_processor_file.h"

#include <algorithm>
#include <optional>

#include "model/errors.h"
#include "model/files.h"
#include "model/language_texts.h"
#include "model/text_encoding.h"

namespace pelk {

namespace {

// The section that an opener line names, if any: its keyword runs from the second
// character to the first space or the end of the line, compared in small letters.
std::optional<std::size_t> OpenedSection(const std::string& line) {
  if (line.empty() || line[0] != '{') return std::nullopt;
  // Without a space, find returns npos and the minimum is the line's length; a lone "{" gives an
  // empty keyword, which matches nothing.
  const std::size_t end = std::min(line.find(' ', 1), line.size());
  const std::string keyword = AsciiLowerCase(std::string_view(line).substr(1, end - 1));
  for (std::size_t s = 0; s < SectionKeywords.size(); ++s) {
    if (keyword == SectionKeywords[s]) return s;
  }
  return std::nullopt;
}

}  // namespace

void LoadPostProcessorText(std::string_view content, const std::string& name, SectionStore& store) {
  const std::vector<std::string> lines = SplitTextLines(content);
  std::array<std::optional<std::vector<std::string>>, 4> loaded;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::optional<std::size_t> section = OpenedSection(lines[i]);
    if (!section) continue;
    std::vector<std::string> body;
    bool closed = false;
    // Shares i with the outer loop, so a "{" line inside a section is content and the search
    // resumes after the closing line.
    while (!closed && ++i < lines.size()) {
      body.push_back(lines[i]);
      closed = !lines[i].empty() && lines[i][0] == '}';
    }
    if (!closed) body.emplace_back("}");
    if (body.size() > SectionCapacities[*section]) {
      throw RefusedFileError(FormatText(Texts.MsgSectionTooLong,
                                        {name, SectionKeywords[*section], std::to_string(body.size()),
                                         std::to_string(SectionCapacities[*section])}));
    }
    // A section given twice keeps the later one, but each must fit the capacity.
    loaded[*section] = std::move(body);
  }
  for (std::size_t s = 0; s < loaded.size(); ++s) {
    if (loaded[s]) store.Lines[s] = std::move(*loaded[s]);
  }
}

void LoadPostProcessor(const std::string& path, SectionStore& store) {
  LoadPostProcessorText(ReadWholeFile(path), Cp1250FromUtf8(FileNameOf(path)), store);
}

}  // namespace pelk
