#pragma once
// The settings of the post-processor's format section: output extension, sequence
// numbering and the number formats of the numeric job variables.

#include <array>
#include <optional>
#include <string>

#include "model/job_model.h"
#include "postprocessor/post_processor_file.h"

namespace pelk {

constexpr std::size_t ExtensionLimit = 23;
constexpr std::size_t SequenceDigitsLimit = 23;

struct NumberFormat {
  int ScaleExponent = 0;  // the value is multiplied by 10 to this power before rounding
  int Decimals = 3;       // decimal places kept by rounding
};

struct FormatState {
  std::string OutputExtension;  // without the leading full stop
  std::string SequenceLetter;   // empty or one character
  std::string SequenceStart;
  std::string SequenceStep;
  NumberFormat XY{0, 3};
  NumberFormat Z{0, 3};
  NumberFormat F{0, 0};
  std::array<NumberFormat, VariableCount + 1> SlotFormats{};  // per slot, copied from its group
};

/// Applies the format section of `sections` to `format`: sets the group formats to their
/// defaults, applies the "[ext]", "[seq]", "[xy]", "[z]" and "[f]" lines up to the first
/// line that contains "}", and copies the group formats to their slots. The extension and
/// the numbering change only through their own lines. Returns the start of the last
/// "[seq]" line, the text that job variable n is set to; none without such a line.
/// Reports nothing.
std::optional<std::string> ApplyFormatSection(const SectionStore& sections, FormatState& format);

/// ApplyFormatSection, and the job variable n of `variables` set to the start of the last
/// "[seq]" line, when there is one.
void ReadFormatSection(const SectionStore& sections, JobVariables& variables, FormatState& format);

}  // namespace pelk
