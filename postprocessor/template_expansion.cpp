/*
 * Turns a template section into program text. A section writer picks the lines to write,
 * ExpandInto splits a chosen line into text and placeholder names, and LookupVariable supplies the
 * text for a name from the job variables, formatted where the slot has a number format. The
 * sequence number in the variables is the one thing changed here: it moves on after a line that
 * showed it, so the order in which sections are written sets the numbers. A failed conversion
 * throws out of the writer and leaves the text appended so far in the output.
 */
#include "postprocessor/template_expansion.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/errors.h"
#include "model/job_model.h"
#include "model/number_text.h"
#include "model/text_encoding.h"
#include "postprocessor/format_settings.h"
#include "postprocessor/post_processor_file.h"
#include "postprocessor/sequence_counter.h"

namespace pelk {
namespace {

// Indexed by both the scale exponent and the decimals, which must therefore lie between 0 and 9.
constexpr long double PowersOfTen[10] = {1e0L, 1e1L, 1e2L, 1e3L, 1e4L, 1e5L, 1e6L, 1e7L, 1e8L, 1e9L};

void AdvanceSequence(const TemplateScope& scope) {
  SequenceCounter counter(scope.Format.SequenceLetter, scope.Variables.Get(Slot::N), scope.Format.SequenceStep);
  // When the advance throws, Set is not reached and the variable keeps its old number.
  counter.Advance();
  scope.Variables.Set(Slot::N, counter.Digits());
}

void ExpandInto(const TemplateScope& scope, std::string_view line, std::string& out) {
  bool sequenceUsed = false;
  for (const TemplatePart& part : SplitTemplateLine(line)) {
    // The temporary string behind the view lives to the end of this statement, long enough for
    // append to copy it.
    out.append(part.Placeholder ? std::string_view(LookupVariable(scope, part.Text, sequenceUsed)) : part.Text);
  }
  // Advancing after the loop lets two [n] on one line show the same number.
  if (sequenceUsed) AdvanceSequence(scope);
}

// One pass over the conditional lines at `line`; true when it found one. No advance goes
// beyond the closing line `last`, which begins with "}" and so is never a keyword line.
bool SkipConditionals(const std::vector<std::string>& lines, std::size_t& line, std::size_t last,
                      bool sameY, bool strokeFlag, bool dwellOn) {
  auto skipBlock = [&](std::string_view endWord) {
    ++line;
    while (line < last && !lines[line].starts_with(endWord)) ++line;
    if (line < last) ++line;
  };
  bool found = false;
  if (lines[line].starts_with("ifym")) {
    found = true;
    line = std::min(line + (sameY ? 2 : 1), last);
  }
  // Tested against the line reached above, so an "ifsl" right after a skipped line is handled in
  // the same pass.
  if (lines[line].starts_with("ifsl")) {
    found = true;
    if (strokeFlag) ++line; else skipBlock("endsl");
  }
  if (lines[line].starts_with("ifzt")) {
    found = true;
    if (dwellOn) ++line; else skipBlock("endzt");
  }
  return found;
}

void WriteConditionalSection(const TemplateScope& scope, Section section, bool sameY, bool strokeFlag, bool dwellOn,
                             std::string& out) {
  const std::vector<std::string>& lines = scope.Sections[section];
  for (std::size_t line : WrittenLines(lines, sameY, strokeFlag, dwellOn)) {
    ExpandInto(scope, lines[line], out);
    out += "\r\n";
  }
}

}  // namespace

std::vector<TemplatePart> SplitTemplateLine(std::string_view line) {
  std::vector<TemplatePart> parts;
  std::size_t i = 0;
  while (i < line.size()) {
    const std::size_t open = line.find('[', i);
    const std::size_t close = open == std::string_view::npos ? open : line.find(']', open + 1);
    if (close == std::string_view::npos) {
      // No placeholder left: a "[" without a "]" after it is copied as text.
      parts.push_back({line.substr(i), false});
      break;
    }
    if (open > i) parts.push_back({line.substr(i, open - i), false});
    parts.push_back({line.substr(open + 1, std::min(close - open - 1, PlaceholderLimit)), true});
    i = close + 1;
  }
  return parts;
}

std::vector<std::size_t> WrittenLines(const std::vector<std::string>& lines, bool sameY, bool strokeFlag,
                                      bool dwellOn) {
  std::vector<std::size_t> written;
  if (lines.empty()) return written;
  const std::size_t last = lines.size() - 1;
  for (std::size_t line = 0; line != last; ++line) {
    // Repeats because a skip can land on a keyword tested earlier in the pass, such as "ifsl"
    // after "endzt".
    while (SkipConditionals(lines, line, last, sameY, strokeFlag, dwellOn)) {
    }
    // Leaving here keeps the closing line out; a further ++line would also pass the last index,
    // which the loop tests only for equality.
    if (line == last) break;
    if (lines[line].starts_with("end")) continue;  // end lines are never written
    written.push_back(line);
  }
  return written;
}

int SlotOfName(std::string_view name) {
  const std::string key = AsciiLowerCase(name);
  for (int s = 1; s <= VariableCount; ++s) {
    if (VariableNames[s] == key) return s;
  }
  return 0;
}

// Exponent 1 and 2 decimals take 0.125 to 1.25, then to 125, which prints as 1.25; merging the two
// multiplications could round differently.
std::string FormatNumber(int scaleExponent, int decimals, long double value) {
  long double scaled = value * PowersOfTen[scaleExponent];
  scaled = scaled * PowersOfTen[decimals];
  // Halves go to the even neighbour: the default rounding mode.
  const long double rounded = std::nearbyint(scaled);
  // The negated test also rejects NaN, for which both comparisons are false; the cast below is
  // defined only inside this range.
  if (!(rounded >= -9223372036854775808.0L && rounded < 9223372036854775808.0L)) throw InvalidOpError();
  const auto whole = static_cast<std::int64_t>(rounded);
  // With at most 15 digits the quotient's general format is its exact decimal value.
  if (whole > -1000000000000000 && whole < 1000000000000000) return FormatScaledInteger(whole, decimals);
  return FormatGeneral(static_cast<long double>(whole) / PowersOfTen[decimals]);
}

std::string LookupVariable(const TemplateScope& scope, std::string_view name, bool& sequenceUsed) {
  const int slot = SlotOfName(name);
  std::string text;
  if (slot == 0) {
    text = "[" + std::string(name) + "]";
  } else if (GroupOfSlot(slot) != FormatGroup::None) {
    const NumberFormat& format = scope.Format.SlotFormats[slot];
    text = FormatNumber(format.ScaleExponent, format.Decimals, ParseNumber(scope.Variables.Get(slot)));
  } else if (slot == Slot::N) {
    // Set but not cleared here, so one flag can gather the result over a whole line.
    sequenceUsed = true;
    text =
        SequenceCounter(scope.Format.SequenceLetter, scope.Variables.Get(slot), scope.Format.SequenceStep).ShownText();
  } else {
    text = scope.Variables.Get(slot);
  }
  if (text.size() > PlaceholderLimit) text.resize(PlaceholderLimit);
  return text;
}

std::string ExpandTemplateLine(const TemplateScope& scope, std::string_view line) {
  std::string out;
  ExpandInto(scope, line, out);
  return out;
}

void WriteHeaderSection(const TemplateScope& scope, std::string& out) {
  const std::vector<std::string>& lines = scope.Sections[Section::Header];
  // Written as line + 1 so that an empty section, whose size() - 1 would wrap round, ends the loop
  // at once.
  for (std::size_t line = 0; line + 1 < lines.size(); ++line) {
    ExpandInto(scope, lines[line], out);
    out += "\r\n";
  }
}

void WriteMovingSection(const TemplateScope& scope, std::string& out, const TemplateFlags& flags) {
  WriteConditionalSection(scope, Section::Moving, flags.SameY, flags.StrokeMove, flags.DwellOn, out);
}

void WriteProgramEndSection(const TemplateScope& scope, std::string& out, const TemplateFlags& flags) {
  WriteConditionalSection(scope, Section::ProgramEnd, flags.SameY, flags.StrokeInRun, flags.DwellOn, out);
}

}  // namespace pelk
