#include "job/job.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "generation/job_setup.h"
#include "model/errors.h"
#include "model/files.h"
#include "model/job_model.h"
#include "postprocessor/format_settings.h"
#include "travel/travel_time.h"

namespace pelk {

RunCarry CarryOf(const RunContext& run) {
  return {run.Variables, run.Options, run.Scan.OffsetX, run.Scan.OffsetY, run.Scan.Flags.SameY};
}

RunContext PrepareJob(const Job& job) {
  RunContext run;
  // What the run before left, then the job on it.
  run.Variables = job.Carry.Variables;
  run.Options = job.Carry.Options;
  run.Scan.OffsetX = job.Carry.OffsetX;
  run.Scan.OffsetY = job.Carry.OffsetY;
  run.Scan.Flags.SameY = job.Carry.SameY;
  run.PicturePath = job.PicturePath;
  run.Variables.Set(Slot::Bmpfile, job.PictureName);
  run.DotDepths = job.DotDepths;
  run.Sections = job.PostProcessor;
  run.Format = job.Format;
  // A "[seq]" line starts the numbering again; without one it goes on from the carry's n.
  if (const std::optional<std::string> start = ApplyFormatSection(run.Sections, run.Format)) {
    run.Variables.Set(Slot::N, *start);
  }
  SetOutputFor(run, job.Output, run.Format.OutputExtension);
  CopyParametersToJob(run, job.Parameters);
  if (job.SingleDots) run.Options.JoinAdjacent = false;
  return run;
}

RunResult RunPreparedJob(const Job& job, RunContext& run, const RunOptions& options, const RunCallbacks& callbacks) {
  run.Reading = options.Reading;
  run.ListenBeside = options.ListenBeside;
  run.Text = options.Text;
  // The time with the travel needs the rapid speeds and accelerations as numbers; without
  // them it is unknown, and the program is written as before.
  std::optional<TravelClockListener> clock;
  if (options.TimeTravel) {
    try {
      clock.emplace(PrepareTravelModel(run.Params));
    } catch (const ConvertError&) {
    }
  }
  std::optional<ShortestOrderWriter> shortest;
  run.Order = job.Order.Order == MoveOrder::Shortest ? &shortest.emplace(job.Order) : nullptr;

  RunCallbacks heard = callbacks;
  MoveListeners both;
  if (clock && callbacks.Moves) {
    both.Add(*clock);
    both.Add(*callbacks.Moves);
    heard.Moves = &both;
  } else if (clock) {
    heard.Moves = &*clock;
  }
  RunResult result;
  try {
    result.Written = GenerateProgram(run, heard, options.Path);
  } catch (...) {
    run.Order = nullptr;  // the writer goes with this call, the state may stay
    throw;
  }
  run.Order = nullptr;
  result.OutputPath = run.OutputPath;
  if (!result.Written) return result;
  result.Estimate = run.Scan.TotalTime;
  if (clock) {
    const TravelClock& sums = clock->Clock;
    result.Travel = TravelResult{sums.Total(), sums.TravelTime(), sums.TravelLength(), sums.Moves()};
  }
  if (shortest) result.Order = shortest->Outcome();
  result.Frame = FrameOfRun(run);
  result.Width = run.PictureWidth;
  result.Height = run.PictureHeight;
  return result;
}

RunResult Generate(const Job& job, const RunOptions& options, const RunCallbacks& callbacks) {
  RunContext run = PrepareJob(job);
  return RunPreparedJob(job, run, options, callbacks);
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
  add(job.Format.OutputExtension);
  add(job.Format.SequenceLetter);
  add(job.Format.SequenceStart);
  add(job.Format.SequenceStep);
  for (const std::string& edit : job.Parameters.Edits) add(edit);
  for (bool box : job.Parameters.Boxes) key += box ? '1' : '0';
  key += job.SingleDots ? '1' : '0';
  add(job.DotDepths.Mode == DotDepth::Grey ? "grey" : "field");
  add(std::to_string(static_cast<double>(job.DotDepths.MinDepth)));
  add(std::to_string(job.DotDepths.ToolAngle));
  add(job.DotDepths.GreyPath);
  add(job.Order.Order == MoveOrder::Shortest ? "shortest" : "rows");
  add(std::to_string(job.Order.BudgetSeconds));
  // The carry, where it changes the moves: the options the boxes leave to it, and without
  // a zero point the offsets and the ymin that the first move's length is taken from.
  JobOptions options = job.Carry.Options;
  ChooseOptions(options, job.Parameters);
  for (int option : {static_cast<int>(options.ZeroPoint), static_cast<int>(options.ScanMode),
                     static_cast<int>(options.MachineWhite), static_cast<int>(options.JoinAdjacent)}) {
    add(std::to_string(option));
  }
  if (options.ZeroPoint == ZeroPointAt::None) {
    for (double offset : {job.Carry.OffsetX, job.Carry.OffsetY}) {
      char text[32];
      std::snprintf(text, sizeof text, "%.17g", offset);
      add(text);
    }
    add(job.Carry.Variables.Get(Slot::Ymin));
  }
  return key;
}

}  // namespace pelk
