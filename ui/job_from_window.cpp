// The window's job: what the generation command and the toolpath window run.

#include "job/job.h"
#include "ui/main_form.h"

namespace pelk {

Job TMainForm::JobFromWindow(const std::string& output) {
  Job job;
  job.PicturePath = State.Picture.PicturePath;
  job.PictureName = State.PictureName;
  job.PostProcessor = State.PostProcessor;
  job.Format = State.Format;
  job.Carry = State.Carry;
  job.Parameters = ReadParametersSilently();
  job.DotDepths = State.DotDepths;
  job.Order = {IsCheckedSilently(ShortestOrderBox) ? MoveOrder::Shortest : MoveOrder::Rows, State.OrderBudgetSeconds};
  job.Output = output;
  return job;
}

void TMainForm::KeepRunPicture(const RunResult& result) {
  State.Picture.PictureWidth = result.Width;
  State.Picture.PictureHeight = result.Height;
}

}  // namespace pelk
