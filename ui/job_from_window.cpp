// The window's job: what the generation command and the toolpath window run.

#include "job/job.h"
#include "model/job_model.h"
#include "model/picture_state.h"
#include "postprocessor/selection_state.h"
#include "ui/main_form.h"

namespace pelk {

Job TMainForm::JobFromWindow(const std::string& output) {
  Job job;
  job.PicturePath = Picture.PicturePath;
  job.PictureName = Picture.PictureName;  // as the picture's opening set it
  job.PostProcessor = Selection.Sections;
  job.Parameters = ReadParametersSilently();
  job.DotDepths = Picture.DotDepths;
  job.Order = {IsCheckedSilently(ShortestOrderBox) ? MoveOrder::Shortest : MoveOrder::Rows,
               OrderOptions{}.BudgetSeconds};
  job.Output = output;
  return job;
}

}  // namespace pelk
