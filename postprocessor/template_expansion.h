#pragma once
// Expands the template sections of the post-processor into program lines: placeholders
// become job variable texts, numeric variables are printed in their number formats, a
// line that shows the sequence number advances it, and in the moving and program-end
// sections the conditional lines decide which lines are written.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pelk {

struct SectionStore;
struct FormatState;
struct JobVariables;

/// What the template lines of a run are expanded from: the post-processor's sections and
/// format settings, and the run's job variables (a line that shows n advances it there).
struct TemplateScope {
  const SectionStore& Sections;
  const FormatState& Format;
  JobVariables& Variables;
};

constexpr std::size_t PlaceholderLimit = 16;  // characters of a name, and of its replacement

/// The flags that the conditional lines test.
struct TemplateFlags {
  bool SameY = false;        // "ifym": the move's Y equals the previous move's
  bool StrokeMove = false;   // "ifsl" in the moving section: the move is a stroke
  bool StrokeInRun = false;  // "ifsl" in the program-end section: some move of the run was
  bool DwellOn = false;      // "ifzt"
};

/// v x 10^e x 10^d in extended precision (rounded after each multiplication), rounded
/// to a whole number half to even, divided by 10^d and printed in the general format.
/// A scaled value outside the signed 64-bit range throws InvalidOpError.
std::string FormatNumber(int scaleExponent, int decimals, long double value);

/// The text for a placeholder name (at most 16 characters); `sequenceUsed` is set when
/// the name is n.
std::string LookupVariable(const TemplateScope& scope, std::string_view name, bool& sequenceUsed);

/// Expands one template line (without its line end) and advances the sequence number
/// once when the line showed it.
std::string ExpandTemplateLine(const TemplateScope& scope, std::string_view line);

/// A piece of a template line: text copied as it stands, or a placeholder's name (its
/// first 16 characters, without the brackets).
struct TemplatePart {
  std::string_view Text;
  bool Placeholder = false;
};

/// Splits a template line into its text and placeholders: a placeholder runs from a "["
/// to the next "]"; a "[" without a "]" after it starts text that runs to the line's end.
std::vector<TemplatePart> SplitTemplateLine(std::string_view line);

/// The slot a placeholder name (compared without regard to ASCII case) names; 0 for none.
int SlotOfName(std::string_view name);

/// The lines of a moving or program-end section (indices, the closing line last) that are
/// written for the given flags: conditional and end lines never are.
std::vector<std::size_t> WrittenLines(const std::vector<std::string>& lines, bool sameY, bool strokeFlag,
                                      bool dwellOn);

/// Each writer appends its section's lines to `out`, every line ended by CR LF.
void WriteHeaderSection(const TemplateScope& scope, std::string& out);
void WriteMovingSection(const TemplateScope& scope, std::string& out, const TemplateFlags& flags);
void WriteProgramEndSection(const TemplateScope& scope, std::string& out, const TemplateFlags& flags);

}  // namespace pelk
