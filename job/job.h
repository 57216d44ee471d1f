#pragma once
// A job as a value: the picture, the post-processor, every field and box, the depth of the
// dots, the order and the output. One function makes the run's state from a job and runs
// it; its result holds what the run found (the estimates, the order's outcome, the frame
// of the toolpath). The window (JobFromWindow) and pelk-gen (JobFromCommandLine) build
// jobs; so do the tests, the benchmarks and the fuzz target.

#include <cstdint>
#include <optional>
#include <string>

#include "generation/formatting_threads.h"
#include "generation/generation_run.h"
#include "generation/grey_depth.h"
#include "generation/run_context.h"
#include "model/parameter_set.h"
#include "order/ordered_run.h"
#include "postprocessor/format_settings.h"
#include "postprocessor/post_processor_file.h"
#include "toolpath/toolpath_moves.h"

namespace pelk {

struct Job {
  /// The one-bit picture the run machines (a converted picture's raster), a path in the
  /// platform's encoding.
  std::string PicturePath;
  /// [bmpfile]: the name of the picture as it was opened, a Windows-1250 text.
  std::string PictureName;
  /// The post-processor's sections, as loaded.
  SectionStore PostProcessor;
  /// The format settings its format section is applied to: what the section has no line
  /// for (the extension, the numbering) stays as these say. The window's as it applied the
  /// format sections of its post-processors; none for a job of its own.
  FormatState Format;
  /// The fields and boxes, by Field and Box.
  ParameterSet Parameters;
  /// Every dot a single point, whatever the boxes say (the dots of depth from the grey).
  bool SingleDots = false;
  DotDepthOptions DotDepths;
  OrderOptions Order;
  /// The program's path as chosen: the post-processor's extension is added when it lacks
  /// it (OutputPathFor), and [pname] is its file name without it.
  std::string Output;
};

/// What a run is asked for besides its job: how the rows are scanned and read, and whether
/// the time with the travel is taken.
struct RunOptions {
  ScanPath Path = ScanPath::Fast;
  RowStretchOptions Reading;  // how the fast path reads the rows ahead (a seam for tests)
  BesideThreads ListenBeside = BesideThreads::AsProcessorsAllow;
  FormattingOptions Text;  // the threads that make the text of the moves (a seam for tests)
  /// Times the travel too (RunResult::Travel) when the rapid speeds and
  /// accelerations are numbers.
  bool TimeTravel = true;
};

/// The travel between the moves of a run, as its TravelClock added it up.
struct TravelResult {
  long double WithTravel = 0;  // the machining time with the travel, seconds
  long double TravelTime = 0;  // the travel's own share, seconds (scaled)
  double TravelLength = 0;     // the travels' straight lengths
  std::int64_t Moves = 0;      // the moves of the program
};

/// What a run found.
struct RunResult {
  bool Written = false;  // false: the output could not be created (AccessBlocked was told)
  std::string OutputPath;
  long double Estimate = 0;                 // the machining time estimate, travel left out
  std::optional<TravelResult> Travel;       // when the travel was timed
  OrderOutcome Order;                       // what the shortest order did, when asked (its only record)
  JobFrame Frame;                           // where the job lies, for its toolpath
  std::int32_t Width = 0, Height = 0;       // the picture's size in pixels
};

/// Makes a run's state afresh from the job alone: the post-processor and its format
/// section, the picture, the depth of the dots, the output's path (OutputPath: the output
/// with the post-processor's extension) and name, and the fields and boxes copied into the
/// job variables, parameter texts and options. What the job's checks (CheckJob) read is
/// then set; the time model is not yet made. A group of boxes with none checked leaves
/// its option or variable as a fresh state has it (CopyParametersToJob): nothing of an
/// earlier run reaches this one.
RunContext PrepareJob(const Job& job);

/// Runs a job that PrepareJob has made the state `run` of, once: the time model, the
/// travel model, the order the job asks for, and the program. A failure is thrown, and
/// the unfinished program removed; `run` then holds what the run had done.
RunResult RunPreparedJob(const Job& job, RunContext& run, const RunOptions& options, const RunCallbacks& callbacks);

/// PrepareJob, then RunPreparedJob.
RunResult Generate(const Job& job, const RunOptions& options, const RunCallbacks& callbacks);

/// Everything a job is made from, as one text (the output left out): two jobs that give
/// the same text give the same program and moves. The picture file's size and time of
/// change are part of it, so that a picture written anew makes another text.
std::string JobKey(const Job& job);

}  // namespace pelk
