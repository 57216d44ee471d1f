#include "generation/job_checks.h"

#include <array>
#include <cmath>
#include <optional>

#include "generation/run_context.h"
#include "model/errors.h"
#include "model/job_model.h"
#include "model/language_texts.h"
#include "model/number_text.h"
#include "postprocessor/format_settings.h"
#include "postprocessor/post_processor_file.h"
#include "postprocessor/template_expansion.h"

namespace pelk {
namespace {

using SlotSet = std::array<bool, VariableCount + 1>;

// The slots whose placeholders the header, moving and program-end sections hold.
SlotSet UsedSlots(const SectionStore& sections) {
  SlotSet used{};
  for (Section section : {Section::Header, Section::Moving, Section::ProgramEnd}) {
    for (const std::string& line : sections[section]) {
      for (const TemplatePart& part : SplitTemplateLine(line)) {
        if (part.Placeholder) used[static_cast<std::size_t>(SlotOfName(part.Text))] = true;
      }
    }
  }
  return used;
}

bool AnyUsed(const SlotSet& used, std::initializer_list<int> slots) {
  for (int slot : slots) {
    if (used[static_cast<std::size_t>(slot)]) return true;
  }
  return false;
}

// What the program writes for a number in a slot's format; nothing when it would need an
// exponent or cannot be written at all (beyond the whole numbers, infinite).
std::optional<std::string> WrittenText(const FormatState& formats, long double value, int slot) {
  const NumberFormat& format = formats.SlotFormats[static_cast<std::size_t>(slot)];
  try {
    std::string text = FormatNumber(format.ScaleExponent, format.Decimals, value);
    if (text.find_first_of("Ee") != std::string::npos) return std::nullopt;
    return text;
  } catch (const InvalidOpError&) {
    return std::nullopt;
  }
}

// The text a number would be written as, for the message: with its exponent when that is
// what the program would write.
std::string ShownAs(const FormatState& formats, long double value, int slot) {
  const NumberFormat& format = formats.SlotFormats[static_cast<std::size_t>(slot)];
  try {
    return FormatNumber(format.ScaleExponent, format.Decimals, value);
  } catch (const std::exception&) {
    return FormatGeneral(value);
  }
}

// A raster coordinate travels as its general-format text, as the run's moves do.
std::optional<long double> AsMoveText(long double value) {
  try {
    return ParseNumber(FormatGeneral(static_cast<double>(value)));
  } catch (const ConvertError&) {
    return std::nullopt;  // infinite or no number
  }
}

struct Field {
  int Edit;
  const std::string* Text;
  bool Read;  // the command reads it as a number
};

}  // namespace

std::vector<JobFinding> CheckJob(const RunContext& run, std::int32_t width, std::int32_t height,
                                 const std::optional<long double>& deepestDot) {
  const SlotSet used = UsedSlots(run.Sections);
  std::vector<JobFinding> findings;
  // In the order of the fields on the window.
  const Field fields[] = {
      {4, &run.Params.FeedXYText, true},
      {6, &run.Params.FeedZText, true},
      {7, &run.Params.RowRepeatText, run.Options.RowRepeatOn},
      {8, &run.Params.ShiftText, run.Options.ShiftOn},
      {9, &run.Params.PitchXText, true},
      {10, &run.Params.PitchYText, true},
      {11, &run.Params.SafeZText, true},
      {13, &run.Params.DepthZText, true},
      {20, &run.Params.DwellText, run.Options.DwellOn},
      {14, &run.Variables.Get(Slot::Xh), used[Slot::Xh]},
      {15, &run.Variables.Get(Slot::Yh), used[Slot::Yh]},
      {16, &run.Params.HomeZText, true},
      {21, &run.Params.AccelXText, true},
      {23, &run.Params.AccelZText, true},
      {24, &run.Params.TimeFactorXYText, true},
      {25, &run.Params.TimeFactorZText, true},
  };
  // The value of each field read, by its number; none for a text that is no number.
  std::array<std::optional<long double>, 26> number;
  std::array<const std::string*, 26> text{};
  for (const Field& field : fields) {
    text[static_cast<std::size_t>(field.Edit)] = field.Text;
    if (!field.Read) continue;
    try {
      number[static_cast<std::size_t>(field.Edit)] = ParseNumber(*field.Text);
    } catch (const ConvertError&) {
      findings.push_back({FindingKind::NotANumber, field.Edit, 0, *field.Text, {}});
    }
  }
  // The deepest dot's depth, as the moving section shows it, stands for the depth field.
  const std::string deepestText = deepestDot ? FormatGeneral(static_cast<double>(*deepestDot)) : std::string();
  if (deepestDot && number[13]) {
    number[13] = ParseNumber(deepestText);
    text[13] = &deepestText;
  }
  const auto valueOf = [&](int edit) { return number[static_cast<std::size_t>(edit)]; };
  const auto textOf = [&](int edit) { return *text[static_cast<std::size_t>(edit)]; };

  for (int edit : {4, 6, 9, 10}) {
    if (valueOf(edit) && !(*valueOf(edit) > 0)) findings.push_back({FindingKind::NotAboveZero, edit, 0, textOf(edit), {}});
  }
  if (valueOf(13) && valueOf(11) && !(*valueOf(13) < *valueOf(11))) {
    findings.push_back({FindingKind::DepthNotBelowSafety, 13, 0, textOf(13), textOf(11)});
  }

  // The fields written as they stand, each in the format of a slot that shows it.
  struct ShownField {
    int Edit;
    int Slot;
    bool Shown;
  };
  for (const auto& [edit, slot, shown] :
       {ShownField{4, Slot::F, used[Slot::F]}, ShownField{6, Slot::Fz, used[Slot::Fz]},
        ShownField{11, Slot::Za, AnyUsed(used, {Slot::Za, Slot::Zmax})},
        ShownField{13, Slot::Zd, AnyUsed(used, {Slot::Zd, Slot::Zmin})}, ShownField{14, Slot::Xh, used[Slot::Xh]},
        ShownField{15, Slot::Yh, used[Slot::Yh]}, ShownField{16, Slot::Zh, AnyUsed(used, {Slot::Zh, Slot::Zmax})}}) {
    if (!shown || !valueOf(edit) || WrittenText(run.Format, *valueOf(edit), slot)) continue;
    findings.push_back({FindingKind::NeedsExponent, edit, 0, ShownAs(run.Format, *valueOf(edit), slot), {}});
  }

  // The raster: the first and last column or row with the shift or the repeated pass's
  // offset where the moves are written, the ends of the work area where it is, wherever
  // the zero point puts them.
  const auto checkAxis = [&](char axis, std::optional<long double> pitch, std::int32_t pixels,
                             std::optional<long double> extra, std::initializer_list<int> moveSlots,
                             std::initializer_list<int> areaSlots) {
    const bool moves = AnyUsed(used, moveSlots);
    const bool area = AnyUsed(used, areaSlots);
    if (!pitch || !(moves || area)) return;
    const long double size = static_cast<long double>(pixels) * *pitch;
    const ZeroPointAt zero = run.Options.ZeroPoint;
    long double offset = 0;
    if (axis == 'X' && (zero == ZeroPointAt::LowerRight || zero == ZeroPointAt::UpperRight)) offset = -size;
    if (axis == 'Y' && (zero == ZeroPointAt::UpperRight || zero == ZeroPointAt::UpperLeft)) offset = -size;
    if (zero == ZeroPointAt::Centre) offset = -size / 2;
    const long double last = static_cast<long double>(pixels > 0 ? pixels - 1 : 0) * *pitch + offset;
    std::vector<long double> values = {offset};
    if (moves) values.push_back(last);
    if (moves && extra) values.insert(values.end(), {offset + *extra, last + *extra});
    if (area) values.push_back(offset + size);
    const long double* worst = nullptr;
    for (const long double& value : values) {
      const std::optional<long double> moved = AsMoveText(value);
      if (moved && WrittenText(run.Format, *moved, *moveSlots.begin())) continue;
      if (!worst || !(std::fabs(value) <= std::fabs(*worst))) worst = &value;
    }
    if (!worst) return;
    const std::optional<long double> moved = AsMoveText(*worst);
    findings.push_back(
        {FindingKind::NeedsExponent,
         0,
         axis,
         moved ? ShownAs(run.Format, *moved, *moveSlots.begin()) : FormatGeneral(static_cast<double>(*worst)),
         {}});
  };
  checkAxis('X', valueOf(9), width, run.Options.ShiftOn ? valueOf(8) : std::nullopt, {Slot::Xa, Slot::Sl},
            {Slot::Xmin, Slot::Xmax});
  checkAxis('Y', valueOf(10), height, run.Options.RowRepeatOn ? valueOf(7) : std::nullopt, {Slot::Ya},
            {Slot::Ymin, Slot::Ymax});
  return findings;
}

std::string DescribeFinding(const JobFinding& finding, const FindingTexts& texts,
                            const std::function<std::string(const JobFinding&)>& nameOf) {
  const std::string* text = &texts.NotANumber;
  switch (finding.Kind) {
    case FindingKind::NotANumber: text = &texts.NotANumber; break;
    case FindingKind::NotAboveZero: text = &texts.NotAboveZero; break;
    case FindingKind::DepthNotBelowSafety: text = &texts.DepthNotBelowSafety; break;
    case FindingKind::NeedsExponent: text = &texts.NeedsExponent; break;
  }
  return FormatText(*text, {nameOf(finding), finding.Value, finding.Limit});
}

}  // namespace pelk
