// The toolpath window's job: the current picture, post-processor, fields and boxes run
// through the generation as G CODE runs them, with the window told every move.

#include "job/job.h"
#include "model/errors.h"
#include "model/language_texts.h"
#include "model/picture_state.h"
#include "model/temporary_folder.h"
#include "model/text_encoding.h"
#include "postprocessor/selection_state.h"
#include "travel/travel_time.h"
#include "ui/main_form.h"

namespace pelk {

void TMainForm::SpeedButton10Click() {
  Toolpath.SetVisible(true);
  UpdateToolpath();
}

bool TMainForm::UpdateToolpath(bool force) {
  // The job the window shows is the one G CODE would write now, its order included; the
  // program goes to a folder of the run's own.
  Job job = JobFromWindow(std::string());
  std::string key = std::string(Picture.PictureLoaded ? "picture " : "- ") +
                    (Selection.PostProcessorLoaded ? "post-processor " : "- ") + JobKey(job);
  if (!force && key == toolpathJob_) return false;
  toolpathJob_ = std::move(key);
  if (!Picture.PictureLoaded || !Selection.PostProcessorLoaded) {
    Toolpath.SetNote(Texts.MsgNothingOpen);
    return true;
  }
  // A job that cannot be made (a field that is no number, a picture that cannot be read)
  // is shown as the reason in the window: the view follows the fields as they are typed,
  // and a box at every character would be in the way.
  try {
    const TemporaryFolder folder("pelk-toolpath-");  // the run's program, removed with it
    job.Output = (folder.Path() / "toolpath").string();
    PrepareJob(job);
    // Without rapid speeds and accelerations that are numbers the travel is not timed.
    TravelModel travel;
    try {
      travel = PrepareTravelModel();
    } catch (const ConvertError&) {
      travel = TravelModel{{0, 0}, {0, 0}, 1};
    }
    auto moves = std::make_shared<ToolpathMoves>(travel);
    std::string blocked;
    RunCallbacks callbacks;
    callbacks.Moves = moves.get();
    callbacks.AccessBlocked = [&](const std::string& message, const std::string&) { blocked = message; };
    RunOptions options;
    options.TimeTravel = false;  // the window's moves time the travel themselves
    const RunResult result = RunPreparedJob(job, options, callbacks);
    if (!result.Written) {
      Toolpath.SetNote(blocked);
      return true;
    }
    Toolpath.SetJob(std::move(moves), result.Frame);
  } catch (const std::exception& e) {
    Toolpath.SetNote(e.what());
  }
  return true;
}

}  // namespace pelk
