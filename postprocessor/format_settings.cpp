#include "postprocessor/format_settings.h"

#include <string_view>

#include "postprocessor/post_processor_file.h"

namespace pelk {

namespace {

std::string DigitsOf(std::string_view field) {
  std::string digits;
  for (char c : field) {
    if (c >= '0' && c <= '9' && digits.size() < SequenceDigitsLimit) digits += c;
  }
  return digits;
}

// "[seq]" fields, each ended by "|"; a line with fewer bars is applied as far as it
// goes, its last field running to the end of the line and missing fields empty.
void ApplySequence(std::string_view rest, FormatState& format) {
  std::string_view fields[3];
  std::size_t start = 0;
  for (int f = 0; f < 3 && start <= rest.size(); ++f) {
    const std::size_t bar = rest.find('|', start);
    const std::size_t end = bar == std::string_view::npos ? rest.size() : bar;
    fields[f] = rest.substr(start, end - start);
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  format.SequenceLetter = (!rest.empty() && rest[0] != '|') ? std::string(1, rest[0]) : std::string();
  format.SequenceStart = DigitsOf(fields[1]);
  format.SequenceStep = DigitsOf(fields[2]);
}

// Items of "[xy]", "[z]" and "[f]" lines: "x" or "d" (either case) and one digit; the
// rest of an item is ignored, and so is an item that selects nothing.
void ApplyItems(std::string_view rest, NumberFormat& format) {
  std::size_t start = 0;
  while (start < rest.size()) {
    std::size_t bar = rest.find('|', start);
    if (bar == std::string_view::npos) bar = rest.size();
    const std::string_view item = rest.substr(start, bar - start);
    if (item.size() >= 2 && item[1] >= '0' && item[1] <= '9') {
      const int value = item[1] - '0';
      if (item[0] == 'x' || item[0] == 'X') format.ScaleExponent = value;
      if (item[0] == 'd' || item[0] == 'D') format.Decimals = value;
    }
    start = bar + 1;
  }
}

}  // namespace

std::optional<std::string> ApplyFormatSection(const SectionStore& sections, FormatState& format) {
  format.XY = {0, 3};
  format.Z = {0, 3};
  format.F = {0, 0};
  std::optional<std::string> sequenceStart;
  for (const std::string& line : sections[Section::Format]) {
    if (line.find('}') != std::string::npos) break;
    const std::string_view text = line;
    if (text.starts_with("[ext]")) {
      format.OutputExtension = CutText(text.substr(5), ExtensionLimit);
    } else if (text.starts_with("[seq]")) {
      ApplySequence(text.substr(5), format);
      sequenceStart = format.SequenceStart;
    } else if (text.starts_with("[xy]")) {
      ApplyItems(text.substr(4), format.XY);
    } else if (text.starts_with("[z]")) {
      ApplyItems(text.substr(3), format.Z);
    } else if (text.starts_with("[f]")) {
      ApplyItems(text.substr(3), format.F);
    }
  }
  for (int slot = 1; slot <= VariableCount; ++slot) {
    switch (GroupOfSlot(slot)) {
      case FormatGroup::XY: format.SlotFormats[slot] = format.XY; break;
      case FormatGroup::Z: format.SlotFormats[slot] = format.Z; break;
      case FormatGroup::F: format.SlotFormats[slot] = format.F; break;
      case FormatGroup::None: break;
    }
  }
  return sequenceStart;
}

void ReadFormatSection(const SectionStore& sections, JobVariables& variables, FormatState& format) {
  if (const std::optional<std::string> start = ApplyFormatSection(sections, format)) variables.Set(Slot::N, *start);
}

}  // namespace pelk
