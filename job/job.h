#pragma once
// A job as a value: the picture, the post-processor, every field and box, the depth of the
// dots, the order and the output. One function makes the run's state from a job and runs
// it; its result holds what the run found (the estimates, the order's outcome, the frame
// of the toolpath) and what it leaves for the next run of the same session (RunCarry). The
// window (JobFromWindow) and pelk-gen (JobFromCommandLine) build jobs; so do the tests, the
// benchmarks and the fuzz target.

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

/// What a run leaves that the next run of the same session reads, besides the format
/// settings (Job::Format): a run starts from it and then takes its job. Empty (as here) for
/// the first run of a session and for every job of its own.
struct RunCarry {
  /// Every job variable's text. The job sets its fields' again; the others the next run
  /// sees as this run left them: xa, ya and sl of its last move in the next header, the
  /// text of n after the last number written (numbering goes on without a "[seq]" line),
  /// the work area when no zero point is chosen.
  JobVariables Variables;
  /// The options: a group of boxes with none checked keeps the one set last.
  JobOptions Options;
  /// The zero point's offsets, which a run without a zero point keeps.
  double OffsetX = 0, OffsetY = 0;
  /// Whether the last move lay on the Y of the one before: the program end of a run
  /// without moves tests it ("ifym").
  bool SameY = false;
};

/// What the run in `run` leaves for the next one: what it had done, also after a failure.
RunCarry CarryOf(const RunContext& run);

struct Job {
  /// The one-bit picture the run machines (a converted picture's raster), a path in the
  /// platform's encoding.
  std::string PicturePath;
  /// [bmpfile]: the name of the picture as it was opened, a Windows-1250 text.
  std::string PictureName;
  /// The post-processor's sections, as loaded.
  SectionStore PostProcessor;
  /// The format settings its format section is applied to: what the section has no line
  /// for (the extension, the letter and step of the numbering) stays as these say; the
  /// number n goes on from the carry. The window's as it applied the format sections of
  /// its post-processors; none for a job of its own.
  FormatState Format;
  /// What the session's run before this one left (empty for a first run and for a job of
  /// its own).
  RunCarry Carry;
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

/// Makes a run's state from the job: starts from what the run before left (Job::Carry: the
/// job variables, the options, the zero point's offsets), then applies the post-processor
/// and its format section (a "[seq]" line sets n; without one the numbering goes on), the
/// picture, the depth of the dots, the output's path (OutputPath: the output with the
/// post-processor's extension) and name, and the fields and boxes copied into the job
/// variables, parameter texts and options. What the job's checks (CheckJob) read is then
/// set; the time model is not yet made. A group of boxes with none checked leaves its
/// option or variable as the carry has it (CopyParametersToJob); nothing else of an
/// earlier run reaches this one, and a job with an empty carry starts as the first run.
RunContext PrepareJob(const Job& job);

/// Runs a job that PrepareJob has made the state `run` of, once: the time model, the
/// travel model, the order the job asks for, and the program. A failure is thrown, and
/// the unfinished program removed; `run` then holds what the run had done. Whatever the
/// outcome, CarryOf(run) is what the next run of the session starts from.
RunResult RunPreparedJob(const Job& job, RunContext& run, const RunOptions& options, const RunCallbacks& callbacks);

/// PrepareJob, then RunPreparedJob.
RunResult Generate(const Job& job, const RunOptions& options, const RunCallbacks& callbacks);

/// Everything a job is made from, as one text (the output left out): two jobs that give
/// the same text give the same moves, and the same program unless their carries differ in
/// a text only the program shows (xa, ya and sl in its header, n). Of the carry it holds
/// what changes the moves: the options of a group with no box checked, and without a zero
/// point the offsets and ymin. The picture file's size and time of change are part of it,
/// so that a picture written anew makes another text.
std::string JobKey(const Job& job);

}  // namespace pelk
