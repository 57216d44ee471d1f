/*
 * Fills a run's state from the job's parameters and from the path chosen for its program.
 * CopyParametersToJob copies the texts field by field, then turns the groups of boxes into options
 * and into two job variables. The path functions share one test for the extension, so the file's
 * path and the program's name agree on whether the chosen path already had it.
 */
#include "generation/job_setup.h"

#include "generation/run_context.h"
#include "model/files.h"
#include "model/job_model.h"
#include "model/text_encoding.h"

namespace pelk {
namespace {

// The sizes are compared first because, for a text shorter than the ending, the subtraction would
// wrap around and substr would throw.
bool EndsWithIgnoringCase(const std::string& text, const std::string& ending) {
  return ending.size() <= text.size() &&
         AsciiLowerCase(std::string_view(text).substr(text.size() - ending.size())) == AsciiLowerCase(ending);
}

template <typename T>
void Choose(const ParameterSet& p, std::initializer_list<std::pair<Box, T>> boxes, T& target) {
  for (const auto& [box, value] : boxes) {
    if (p[box]) target = value;
  }
}

}  // namespace

void ChooseOptions(JobOptions& options, const ParameterSet& p) {
  Choose<ZeroPointAt>(p,
                      {{Box::ZeroLowerLeft, ZeroPointAt::LowerLeft},
                       {Box::ZeroLowerRight, ZeroPointAt::LowerRight},
                       {Box::ZeroUpperRight, ZeroPointAt::UpperRight},
                       {Box::ZeroUpperLeft, ZeroPointAt::UpperLeft},
                       {Box::ZeroCentre, ZeroPointAt::Centre}},
                      options.ZeroPoint);
  Choose<ScanDirection>(p,
                        {{Box::Alternating, ScanDirection::Alternating},
                         {Box::LeftToRight, ScanDirection::LeftToRight},
                         {Box::RightToLeft, ScanDirection::RightToLeft}},
                        options.ScanMode);
  // With both boxes of a pair checked the second entry wins, so white and black together give
  // false.
  Choose<bool>(p, {{Box::MachineWhite, true}, {Box::MachineBlack, false}}, options.MachineWhite);
  Choose<bool>(p, {{Box::JoinAdjacent, true}, {Box::SinglePoints, false}}, options.JoinAdjacent);
  options.RowRepeatOn = p[Box::RowRepeat];
  options.ShiftOn = p[Box::Shift];
  options.DwellOn = p[Box::Dwell];
}

void CopyParametersToJob(RunContext& run, const ParameterSet& p) {
  // Every field's text to its job variable and its parameter text, as FieldOf describes it.
  for (int edit = 1; edit <= EditCount; ++edit) {
    const FieldDescription& field = FieldOf(edit);
    const std::string& text = p.Edits[edit];
    // A Variable of 0 marks a field without a job variable. A field may go to both destinations,
    // and each is handed the whole text.
    if (field.Variable != 0) run.Variables.Set(field.Variable, text);
    if (field.CopiedByRun) SetParameterTextOfEdit(run.Params, edit, text);
  }
  ChooseOptions(run.Options, p);
  // The present value goes through a local and back, so a group with no box checked writes back
  // what was there.
  std::string spindle = run.Variables.Get(Slot::M34);
  Choose<std::string>(p, {{Box::SpindleM3, "3"}, {Box::SpindleM4, "4"}, {Box::SpindleM5, "5"}}, spindle);
  run.Variables.Set(Slot::M34, spindle);
  std::string coolant = run.Variables.Get(Slot::M78);
  Choose<std::string>(p, {{Box::CoolantM7, "7"}, {Box::CoolantM8, "8"}, {Box::CoolantM9, "9"}}, coolant);
  run.Variables.Set(Slot::M78, coolant);
}

std::string OutputPathFor(const std::string& chosenPath, const std::string& extension) {
  // An empty extension leaves "." as the ending: "part" becomes "part." and "part." stays as it
  // is.
  const std::string ending = "." + extension;
  return EndsWithIgnoringCase(chosenPath, ending) ? chosenPath : chosenPath + ending;
}

std::string ProgramNameFor(const std::string& chosenPath, const std::string& extension) {
  std::string name = FileNameOf(chosenPath);
  const std::string ending = "." + extension;
  if (EndsWithIgnoringCase(name, ending)) name.resize(name.size() - ending.size());
  // Converted before the cut, so the limit counts single-byte characters and cannot split a UTF-8
  // sequence.
  return CutText(Cp1250FromUtf8(name), ParameterTextLimit);
}

void SetOutputFor(RunContext& run, const std::string& chosenPath, const std::string& extension) {
  run.OutputPath = OutputPathFor(chosenPath, extension);
  run.Params.ProgramNameText = ProgramNameFor(chosenPath, extension);
}

}  // namespace pelk
