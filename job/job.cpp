#include "job/job.h"

#include <filesystem>
#include <system_error>

#include "generation/job_setup.h"
#include "generation/raster_scan.h"
#include "model/errors.h"
#include "model/files.h"
#include "model/job_model.h"
#include "model/picture_state.h"
#include "moves/time_estimate.h"
#include "postprocessor/format_settings.h"
#include "travel/travel_time.h"

namespace pelk {
namespace {

// The seams of the fast path, set for one run and put back after it however it ends.
class RunSeams {
 public:
  explicit RunSeams(const RunOptions& options)
      : reading_(StretchOptions), beside_(ListenBeside), text_(Formatting) {
    StretchOptions = options.Reading;
    ListenBeside = options.ListenBeside;
    Formatting = options.Text;
  }
  ~RunSeams() {
    StretchOptions = reading_;
    ListenBeside = beside_;
    Formatting = text_;
  }
  RunSeams(const RunSeams&) = delete;
  RunSeams& operator=(const RunSeams&) = delete;

 private:
  RowStretchOptions reading_;
  BesideThreads beside_;
  FormattingOptions text_;
};

}  // namespace

std::string PrepareJob(const Job& job) {
  Picture.PicturePath = job.PicturePath;
  Variables.Set(Slot::Bmpfile, job.PictureName);
  DotDepths = job.DotDepths;
  Sections = job.PostProcessor;
  ReadFormatSection();
  SetOutputFor(job.Output, Format.OutputExtension);
  CopyParametersToJob(job.Parameters);
  if (job.SingleDots) Options.JoinAdjacent = false;
  return OutputPath;
}

RunResult RunPreparedJob(const Job& job, const RunOptions& options, const RunCallbacks& callbacks) {
  PrepareTimeModel();
  // The time with the travel needs the rapid speeds and accelerations as numbers; without
  // them it is unknown, and the program is written as before.
  std::optional<TravelClockListener> clock;
  if (options.TimeTravel) {
    try {
      clock.emplace(PrepareTravelModel());
    } catch (const ConvertError&) {
    }
  }
  UseOrder(job.Order);
  LastOrder = {};

  RunCallbacks run = callbacks;
  MoveListeners both;
  if (clock && callbacks.Moves) {
    both.Add(*clock);
    both.Add(*callbacks.Moves);
    run.Moves = &both;
  } else if (clock) {
    run.Moves = &*clock;
  }
  RunResult result;
  {
    const RunSeams seams(options);
    result.Written = GenerateProgram(run, options.Path);
  }
  result.OutputPath = OutputPath;
  if (!result.Written) return result;
  result.Estimate = Run.TotalTime;
  if (clock) {
    const TravelClock& sums = clock->Clock;
    result.Travel = TravelResult{sums.Total(), sums.TravelTime(), sums.TravelLength(), sums.Moves()};
  }
  result.Order = LastOrder;
  result.Frame = FrameOfLastRun();
  result.Width = Picture.PictureWidth;
  result.Height = Picture.PictureHeight;
  return result;
}

RunResult Generate(const Job& job, const RunOptions& options, const RunCallbacks& callbacks) {
  PrepareJob(job);
  return RunPreparedJob(job, options, callbacks);
}

std::string JobKey(const Job& job) {
  std::string key;
  const auto add = [&](const std::string& part) {
    key += std::to_string(part.size());
    key += ':';
    key += part;
  };
  add(job.PicturePath);
  add(FileStamp(job.PicturePath));
  add(job.PictureName);
  for (const auto& lines : job.PostProcessor.Lines) {
    add(std::to_string(lines.size()));
    for (const std::string& line : lines) add(line);
  }
  for (const std::string& edit : job.Parameters.Edits) add(edit);
  for (bool box : job.Parameters.Boxes) key += box ? '1' : '0';
  key += job.SingleDots ? '1' : '0';
  add(job.DotDepths.Mode == DotDepth::Grey ? "grey" : "field");
  add(std::to_string(static_cast<double>(job.DotDepths.MinDepth)));
  add(std::to_string(job.DotDepths.ToolAngle));
  add(job.DotDepths.GreyPath);
  add(job.Order.Order == MoveOrder::Shortest ? "shortest" : "rows");
  add(std::to_string(job.Order.BudgetSeconds));
  return key;
}

}  // namespace pelk
