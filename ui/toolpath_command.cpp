// The toolpath window's job: the current picture, post-processor, fields and boxes run
// through the generation as G CODE runs them, with the window told every move.

#include <filesystem>
#include <system_error>

#include "generation/generation_run.h"
#include "generation/job_setup.h"
#include "model/errors.h"
#include "model/language_texts.h"
#include "model/picture_state.h"
#include "model/temporary_folder.h"
#include "model/text_encoding.h"
#include "moves/time_estimate.h"
#include "order/ordered_run.h"
#include "postprocessor/format_settings.h"
#include "postprocessor/post_processor_file.h"
#include "postprocessor/selection_state.h"
#include "travel/travel_time.h"
#include "ui/main_form.h"

namespace pelk {
namespace {

// Everything the job is made from, as one text: a change of any of them changes it.
std::string JobDescription(TMainForm& form) {
  std::string text;
  const auto add = [&](const std::string& part) {
    text += std::to_string(part.size());
    text += ':';
    text += part;
  };
  add(Picture.PictureLoaded ? "picture" : "");
  add(Picture.PicturePath);
  std::error_code error;
  const auto size = std::filesystem::file_size(Picture.PicturePath, error);
  add(error ? "" : std::to_string(size));
  const auto time = std::filesystem::last_write_time(Picture.PicturePath, error);
  add(error ? "" : std::to_string(time.time_since_epoch().count()));
  add(Selection.PostProcessorLoaded ? "post-processor" : "");
  for (const auto& lines : Sections.Lines) {
    for (const std::string& line : lines) add(line);
  }
  const ParameterSet parameters = form.ReadParametersSilently();
  for (const std::string& edit : parameters.Edits) add(edit);
  for (bool box : parameters.Boxes) text += box ? '1' : '0';
  add(Ordering.Order == MoveOrder::Shortest ? "shortest" : "rows");
  return text;
}

}  // namespace

void TMainForm::SpeedButton10Click() {
  Toolpath.SetVisible(true);
  UpdateToolpath();
}

bool TMainForm::UpdateToolpath(bool force) {
  // The order the window shows is the one G CODE would write now.
  UseOrder({IsCheckedSilently(ShortestOrderBox) ? MoveOrder::Shortest : MoveOrder::Rows, Ordering.BudgetSeconds});
  std::string job = JobDescription(*this);
  if (!force && job == toolpathJob_) return false;
  toolpathJob_ = std::move(job);
  if (!Picture.PictureLoaded || !Selection.PostProcessorLoaded) {
    Toolpath.SetNote(Texts.MsgNothingOpen);
    return true;
  }
  // A job that cannot be made (a field that is no number, a picture that cannot be read)
  // is shown as the reason in the window: the view follows the fields as they are typed,
  // and a box at every character would be in the way.
  try {
    ReadFormatSection();
    CopyParametersToJob(ReadParametersSilently());
    PrepareTimeModel();
    // Without rapid speeds and accelerations that are numbers the travel is not timed.
    TravelModel travel;
    try {
      travel = PrepareTravelModel();
    } catch (const ConvertError&) {
      travel = TravelModel{{0, 0}, {0, 0}, 1};
    }
    const TemporaryFolder folder("pelk-toolpath-");  // the run's program, removed with it
    SetOutputFor((folder.Path() / "toolpath").string(), Format.OutputExtension);
    auto moves = std::make_shared<ToolpathMoves>(travel);
    std::string blocked;
    RunCallbacks callbacks;
    callbacks.Moves = moves.get();
    callbacks.AccessBlocked = [&](const std::string& message, const std::string&) { blocked = message; };
    if (!GenerateProgram(callbacks)) {
      Toolpath.SetNote(blocked);
      return true;
    }
    Toolpath.SetJob(std::move(moves), FrameOfLastRun());
  } catch (const std::exception& e) {
    Toolpath.SetNote(e.what());
  }
  return true;
}

}  // namespace pelk
