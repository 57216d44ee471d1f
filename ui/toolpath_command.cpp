// The toolpath window's job: the current picture, post-processor, fields and boxes run
// through the generation as G CODE runs them, with the window told every move.

#include "generation/job_checks.h"
#include "job/job.h"
#include "model/errors.h"
#include "model/language_texts.h"
#include "model/temporary_folder.h"
#include "model/text_encoding.h"
#include "travel/travel_time.h"
#include "ui/field_names.h"
#include "ui/main_form.h"

namespace pelk {

void TMainForm::SpeedButton10Click() {
  Toolpath.SetVisible(true);
  UpdateToolpath();
}

bool TMainForm::UpdateToolpath(bool force) {
  // The job the window shows is the one G CODE would write now, its order included and
  // started from what the last written program's run left; the program goes to a folder
  // of the run's own, and what this run leaves is not kept. The run applies the format
  // section to the job's copy of the window's format settings, as G CODE's run does.
  Job job = JobFromWindow(std::string());
  const PictureState& picture = State.Picture;
  std::string key = std::string(picture.PictureLoaded ? "picture " : "- ") +
                    (State.PostProcessorLoaded ? "post-processor " : "- ") + JobKey(job);
  if (!force && key == State.ToolpathJob) return false;
  State.ToolpathJob = std::move(key);
  if (!picture.PictureLoaded || !State.PostProcessorLoaded) {
    Toolpath.SetNote(Texts.MsgNothingOpen);
    return true;
  }
  // A job that cannot be made (a field that is no number, a picture that cannot be read)
  // is shown as the reason in the window: the view follows the fields as they are typed,
  // and a box at every character would be in the way.
  try {
    const TemporaryFolder folder("pelk-toolpath-");  // the run's program, removed with it
    job.Output = (folder.Path() / "toolpath").string();
    RunContext run = PrepareJob(job);
    // A field that is no number is named as G CODE names it; the warnings about values
    // are G CODE's to give, the toolpath shows such a job as it would be written.
    std::string notNumbers;
    const FindingTexts texts{Texts.MsgNotANumber, Texts.MsgNotAboveZero, Texts.MsgDepthNotBelowSafety,
                             Texts.MsgNeedsExponent};
    for (const JobFinding& finding : CheckJob(run, picture.PictureWidth, picture.PictureHeight)) {
      if (!IsError(finding)) continue;
      notNumbers += (notNumbers.empty() ? "" : "\r\n") +
                    DescribeFinding(finding, texts, [this](const JobFinding& found) { return FieldName(*this, found); });
    }
    if (!notNumbers.empty()) {
      Toolpath.SetNote(notNumbers);
      return true;
    }
    // Without rapid speeds and accelerations that are numbers the travel is not timed.
    TravelModel travel;
    try {
      travel = PrepareTravelModel(run.Params);
    } catch (const ConvertError&) {
      travel = TravelModel{{0, 0}, {0, 0}, 1};
    }
    auto moves = std::make_shared<ToolpathMoves>(travel);
    std::string blocked;
    RunCallbacks callbacks;
    callbacks.Moves = moves.get();
    callbacks.AccessBlocked = [&](const std::string& message, const std::string&) { blocked = message; };
    // The search for the shortest order takes seconds on a large job: its progress shows,
    // and Cancel stops it, as in G CODE's run. The rows order's run is quick and shows none.
    if (job.Order.Order == MoveOrder::Shortest) ShowRunProgress(callbacks);
    RunOptions options;
    options.TimeTravel = false;  // the window's moves time the travel themselves
    const RunResult result = RunPreparedJob(job, run, options, callbacks);
    App.EndProgress();
    if (!result.Written) {
      Toolpath.SetNote(blocked);
      return true;
    }
    KeepRunPicture(result);
    Toolpath.SetJob(std::move(moves), result.Frame);
  } catch (const CommandCancelled&) {
    App.EndProgress();
    Toolpath.SetNote(Texts.MsgToolpathCancelled);
  } catch (const std::exception& e) {
    App.EndProgress();
    Toolpath.SetNote(e.what());
  }
  return true;
}

}  // namespace pelk
