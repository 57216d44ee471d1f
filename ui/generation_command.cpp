// The generation command: from the window's parameters to the program file, the
// estimated time and the success message.

#include "generation/grey_depth.h"
#include "generation/job_checks.h"
#include "job/job.h"
#include "generation/raster_scan.h"
#include "model/errors.h"
#include "model/files.h"
#include "model/language_texts.h"
#include "model/text_encoding.h"
#include "moves/time_estimate.h"
#include "order/ordered_run.h"
#include "postprocessor/format_settings.h"
#include "travel/travel_time.h"
#include "ui/dialog_choice.h"
#include "ui/field_names.h"
#include "ui/main_form.h"

namespace pelk {
namespace {

// The label that names each field on the window; the rapid speeds and accelerations are
// named by their group's label and their axis ("Gyorsulás X").
struct FieldLabel {
  int Edit;
  Label TMainForm::*Caption;
  int Axis;  // -1, or 0, 1, 2 for the axis label X, Y, Z after the group's
};
constexpr FieldLabel FieldLabels[] = {
    {2, &TMainForm::Label34, 0},   {4, &TMainForm::Label3, -1},   {5, &TMainForm::Label34, 1},
    {6, &TMainForm::Label4, -1},   {7, &TMainForm::Label6, -1},   {8, &TMainForm::Label7, -1},
    {9, &TMainForm::Label8, -1},   {10, &TMainForm::Label9, -1},  {11, &TMainForm::Label10, -1},
    {12, &TMainForm::Label34, 2},  {13, &TMainForm::Label12, -1}, {14, &TMainForm::Label13, -1},
    {15, &TMainForm::Label14, -1}, {16, &TMainForm::Label15, -1}, {20, &TMainForm::Label22, -1},
    {21, &TMainForm::Label23, 0},  {22, &TMainForm::Label23, 1},  {23, &TMainForm::Label23, 2},
    {24, &TMainForm::Label35, -1}, {25, &TMainForm::Label36, -1}};
constexpr Label TMainForm::*AxisLabels[] = {&TMainForm::Label28, &TMainForm::Label29, &TMainForm::Label33};

// A caption without the colon and the blanks that align it: "X  raszter:" names "X raszter".
std::string Words(const std::string& caption) {
  std::string name;
  for (char c : caption) {
    if (c == ' ' && (name.empty() || name.back() == ' ')) continue;
    name += c;
  }
  while (!name.empty() && (name.back() == ' ' || name.back() == ':')) name.pop_back();
  return name;
}

}  // namespace

std::string FieldName(const TMainForm& form, const JobFinding& finding) {
  if (finding.Edit == 0) return Words((form.*AxisLabels[finding.Axis == 'X' ? 0 : 1]).Caption());
  for (const FieldLabel& field : FieldLabels) {
    if (field.Edit != finding.Edit) continue;
    const std::string name = Words((form.*field.Caption).Caption());
    return field.Axis < 0 ? name : name + " " + Words((form.*AxisLabels[field.Axis]).Caption());
  }
  return "Edit" + std::to_string(finding.Edit);
}

namespace {

// Values no controller takes, before anything is written: a text that is no number stops
// the command with an error naming its field; the warnings are listed in one box, and the
// run goes on only when the user chooses to.
bool ValuesAccepted(TMainForm& form, const RunContext& run) {
  const FindingTexts texts{Texts.MsgNotANumber, Texts.MsgNotAboveZero, Texts.MsgDepthNotBelowSafety,
                           Texts.MsgNeedsExponent};
  const auto nameOf = [&form](const JobFinding& finding) { return FieldName(form, finding); };
  std::string errors, warnings;
  // With depth from the grey the depth checked is the deepest dot's.
  const PictureState& picture = form.State.Picture;
  const std::optional<long double> deepest = DeepestDotDepth(run, picture.PicturePath, form.State.PictureName);
  for (const JobFinding& finding : CheckJob(run, picture.PictureWidth, picture.PictureHeight, deepest)) {
    std::string& list = IsError(finding) ? errors : warnings;
    list += (list.empty() ? "" : "\r\n") + DescribeFinding(finding, texts, nameOf);
  }
  if (!errors.empty()) throw ConvertError(errors);
  return warnings.empty() || form.Plat.Ask(Texts.MsgValuesIntro + "\r\n" + warnings, Question::ContinueCancel);
}

// The name of a step of a run in the shortest order, for the progress display.
const std::string& StepName(RunStep step) {
  switch (step) {
    case RunStep::Gathering: return Texts.ProgressGathering;
    case RunStep::Ordering: return Texts.ProgressOrdering;
    case RunStep::Writing: break;
  }
  return Texts.ProgressWriting;
}

// What the shortest order gained against the rows order, as pelk-gen tells it.
std::string OrderGain(const OrderOutcome& order) {
  std::string text = FormatText(Texts.MsgOrderGain, {FormatDuration(order.OrderTravel), FormatDuration(order.RowsTravel),
                                                     std::to_string(order.Moves)});
  if (order.CutByTime) text += "\r\n" + Texts.MsgOrderCutByTime;
  return text;
}

}  // namespace

void TMainForm::ApplyFormatSection() {
  // The job carries the result (Job::Format): the extension and numbering that a section
  // without their lines keeps; a "[seq]" line sets n at once, also for a command that is
  // then cancelled.
  pelk::ReadFormatSection(State.PostProcessor, State.Carry.Variables, State.Format);
}

void TMainForm::ShowRunProgress(RunCallbacks& callbacks) {
  callbacks.Progress = [this](std::int64_t done, std::int64_t total) { App.ReportProgress(done, total); };
  callbacks.Step = [this](RunStep step) { Plat.ShowProgressStep(StepName(step)); };
}

void TMainForm::FileSave() {
  if (!State.Picture.PictureLoaded || !State.PostProcessorLoaded) {
    Plat.MessageDlg(Texts.MsgNothingOpen, MsgDlgType::Warning);
    return;
  }
  // Applied on every command, also when the dialog is then cancelled.
  ApplyFormatSection();

  const std::string& extension = State.Format.OutputExtension;
  FileDialog dialog;
  dialog.InitialDir = PathOf(State.Directories.ProgramFolder);
  dialog.FileName = TextOfPath(State.Picture.PictureBaseName);
  dialog.Filter = FormatText(Texts.FilterProgram, {extension});
  const auto chosen = AcceptChoice(Plat.SaveFileDialog(dialog), State.Directories.ProgramFolder);
  if (!chosen) return;
  const std::string& chosenPath = *chosen;

  // The extension is appended only when the chosen name lacks it, and pname is the
  // name without it.
  const Job job = JobFromWindow(chosenPath);
  RunContext run = PrepareJob(job);
  // From here on the fields are copied into the run: what it has done when the command
  // ends, however it ends, is what the next run starts from.
  // The texts are moved, which cannot fail: the run's state goes with the command.
  struct KeptForTheNextRun {
    ~KeptForTheNextRun() {
      carry.Variables = std::move(run.Variables);
      carry.Options = run.Options;
      carry.OffsetX = run.Scan.OffsetX;
      carry.OffsetY = run.Scan.OffsetY;
      carry.SameY = run.Scan.Flags.SameY;
    }
    RunCarry& carry;
    RunContext& run;
  } kept{State.Carry, run};
  const std::string& outputPath = run.OutputPath;
  if (!ValuesAccepted(*this, run)) return;
  // The program of that name is replaced only when the user says so; No is the default.
  if (FileExists(outputPath) && !Plat.Ask(FormatText(Texts.MsgOverwrite, {TextOfPath(outputPath)}), Question::YesNo)) {
    return;
  }

  RunCallbacks callbacks;
  callbacks.Warning = [this](const std::string& text) { Plat.MessageDlg(text, MsgDlgType::Warning); };
  callbacks.AccessBlocked = [this](const std::string& message, const std::string&) {
    Plat.MessageDlg(message, MsgDlgType::Error);
  };
  // A cancel throws from here, and the run removes its unfinished file as for any failure;
  // an existing program of that name stays as it was.
  ShowRunProgress(callbacks);
  const RunResult result = RunPreparedJob(job, run, GenerationOptions, callbacks);
  // The run is over: its progress display and the input it held back go before any box.
  App.EndProgress();
  if (!result.Written) return;
  KeepRunPicture(result);
  State.LastRun = result;

  // The program stays written when the estimate is meaningless; the time with the travel
  // is unknown when the rapid speeds and accelerations are no numbers.
  Label31.SetCaption(FormatEstimate(result.Estimate).value_or(Texts.CaptionUnknownTime));
  TravelTime.SetCaption(
      (result.Travel ? FormatEstimate(result.Travel->WithTravel) : std::nullopt).value_or(Texts.CaptionUnknownTime));
  Plat.Beep();
  // Why the rows order was kept, or what the shortest order gained, goes with the message
  // every run ends with, not in a box of its own.
  std::string message = Texts.MsgProgramSaved;
  if (result.Order.Reordered) {
    message += "\r\n" + OrderGain(result.Order);
  } else if (result.Order.Asked && !result.Order.Note.empty()) {
    message += "\r\n" + result.Order.Note;
  }
  Plat.ShowMessage(message);
}

}  // namespace pelk
