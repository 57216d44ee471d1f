// The post-processor loader, the format section and the three template writers on any
// file, with a fixed job: a file is loaded or refused (leaving the store as it was), the
// store keeps its capacities, and the sections expand to text or stop with an error for
// the user.

#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "model/job_model.h"
#include "postprocessor/format_settings.h"
#include "postprocessor/post_processor_file.h"
#include "postprocessor/template_expansion.h"

using namespace pelk;

namespace {

constexpr std::string_view Earlier =
    "{format\r\n[ext]nc\r\n[seq]N|10|1|\r\n}\r\n{header\r\n%\r\n([pname])\r\n}\r\n"
    "{moving\r\n[n] G0 X[xa] Y[ya]\r\n}\r\n{pgmend\r\n[n] M30\r\n}\r\n";

// Plausible texts of a job in the middle of a run.
void SetJob(JobVariables& variables) {
  const struct {
    int Slot;
    const char* Text;
  } texts[] = {{Slot::N, "10"},        {Slot::Xa, "1.5"},      {Slot::Ya, "-2.25"},  {Slot::Za, "2"},
               {Slot::Xh, "0"},        {Slot::Yh, "0"},        {Slot::Zh, "20"},     {Slot::Zd, "-1"},
               {Slot::Sl, "3.75"},     {Slot::Xmin, "0"},      {Slot::Ymin, "-10"},  {Slot::Zmin, "-1"},
               {Slot::Xmax, "12.5"},   {Slot::Ymax, "0"},      {Slot::Zmax, "20"},   {Slot::Pname, "PART"},
               {Slot::Tnum, "1"},      {Slot::Sp, "8000"},     {Slot::M34, "3"},     {Slot::Bmpfile, "logo.bmp"},
               {Slot::F, "200"},       {Slot::Fz, "600"},      {Slot::Cs1, "(free text)"},
               {Slot::Cs2, ""},        {Slot::Cs3, "[xa]"},    {Slot::Zt, "0.25"},   {Slot::M78, "8"}};
  for (const auto& t : texts) variables.Set(t.Slot, t.Text);
}

// Every section holds at most its capacity, and its closing line (the first that begins
// with "}") is its last.
void CheckStore(const SectionStore& sections, std::string_view content) {
  for (std::size_t s = 0; s < 4; ++s) {
    const std::vector<std::string>& lines = sections.Lines[s];
    if (lines.empty() || lines.size() > SectionCapacities[s]) fuzz::PropertyFailed("a section's size");
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const bool closing = !lines[i].empty() && lines[i][0] == '}';
      if (closing != (i + 1 == lines.size())) {
        fuzz::PropertyFailed("a section whose closing line is not its last: " + fuzz::Printable(content));
      }
    }
  }
}

void CheckWrittenLines(const SectionStore& sections, Section section) {
  const std::vector<std::string>& lines = sections[section];
  for (int flags = 0; flags < 8; ++flags) {
    const std::vector<std::size_t> written = WrittenLines(lines, flags & 1, flags & 2, flags & 4);
    for (std::size_t k = 0; k < written.size(); ++k) {
      const std::size_t line = written[k];
      if (line + 1 >= lines.size() || (k > 0 && line <= written[k - 1])) fuzz::PropertyFailed("written line index");
      const std::string& text = lines[line];
      if (text.starts_with("ifym") || text.starts_with("ifsl") || text.starts_with("ifzt") || text.starts_with("end")) {
        fuzz::PropertyFailed("a conditional or end line is written: " + fuzz::Printable(text));
      }
    }
  }
}

bool OnlyDigits(const std::string& text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  fuzz::ResetState();
  SectionStore sections;
  FormatState format;
  JobVariables variables;
  const TemplateScope templates{sections, format, variables};
  LoadPostProcessorText(Earlier, "earlier.pkp", sections);
  const SectionStore before = sections;
  try {
    LoadPostProcessorText(content, "fuzz.pkp", sections);
  } catch (const std::exception& e) {
    if (!fuzz::IsSystemError(e)) throw;
    if (sections.Lines != before.Lines) fuzz::PropertyFailed("a refused file changed the store");
    return 0;
  }
  CheckStore(sections, content);
  CheckWrittenLines(sections, Section::Moving);
  CheckWrittenLines(sections, Section::ProgramEnd);

  SetJob(variables);
  ReadFormatSection(sections, variables, format);
  if (format.OutputExtension.size() > ExtensionLimit || format.SequenceLetter.size() > 1 ||
      format.SequenceStart.size() > SequenceDigitsLimit || format.SequenceStep.size() > SequenceDigitsLimit ||
      !OnlyDigits(format.SequenceStart) || !OnlyDigits(format.SequenceStep)) {
    fuzz::PropertyFailed("format settings beyond their limits");
  }
  for (const NumberFormat* f : {&format.XY, &format.Z, &format.F}) {
    if (f->ScaleExponent < 0 || f->ScaleExponent > 9 || f->Decimals < 0 || f->Decimals > 9) {
      fuzz::PropertyFailed("a number format beyond one digit");
    }
  }

  std::string out;
  const auto attempt = [&](auto write) {
    try {
      write();
    } catch (const std::exception& e) {
      if (!fuzz::IsSystemError(e)) throw;
    }
  };
  attempt([&] { WriteHeaderSection(templates, out); });
  for (int flags = 0; flags < 8; ++flags) {
    TemplateFlags f;
    f.SameY = flags & 1;
    f.StrokeMove = flags & 2;
    f.DwellOn = flags & 4;
    attempt([&] { WriteMovingSection(templates, out, f); });
  }
  for (int flags = 0; flags < 8; ++flags) {
    TemplateFlags f;
    f.SameY = flags & 1;
    f.StrokeInRun = flags & 2;
    f.DwellOn = flags & 4;
    attempt([&] { WriteProgramEndSection(templates, out, f); });
  }
  if (variables.Get(Slot::N).size() > VariableTextLimit) fuzz::PropertyFailed("n beyond its limit");
  return 0;
}
