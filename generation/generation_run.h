#pragma once
// One generation run: reads the job's picture and writes the whole program file.

#include <cstdint>
#include <functional>
#include <string>

#include "generation/row_stretches.h"
#include "moves/move_listener.h"

namespace pelk {

/// The steps of a run in the shortest order, each with progress of its own: the moves
/// gathered from the picture's rows, their order searched, the program written. A run in
/// the rows order does all three at once and names no step.
enum class RunStep { Gathering, Ordering, Writing };

/// What a run needs of its caller besides the job model: where warnings and the access
/// error go, and how the rows done are reported.
struct RunCallbacks {
  std::function<void(const std::string&)> Warning;  // a warning box with one OK button
  /// The output file cannot be created: `message` (MsgAccessBlocked) goes to an error box
  /// with one Abort button; `reason` is the system's account of the failure.
  std::function<void(const std::string& message, const std::string& reason)> AccessBlocked;
  /// The work done of the step under way: rows, or other units of its own. It may throw
  /// to stop the run, in any step; the run then removes its unfinished file.
  std::function<void(std::int64_t rowsDone, std::int64_t rowsTotal)> Progress;
  /// Told when the next step begins, before its first Progress.
  std::function<void(RunStep step)> Step;
  /// Told of every move in the order of the program, when set.
  MoveListener* Moves = nullptr;
};

/// Whether the fast path adds up its estimate (RunEstimate) and tells its listener the
/// moves from a thread of its own (see ListenerThread): by default when the process may
/// use two processors or more and the run has a listener, from four for the estimate alone.
/// A seam for tests, which see both ways on any machine; the program keeps the default.
enum class BesideThreads { AsProcessorsAllow, Always, Never };

struct ProgramText;
struct RunContext;
class ReadOnlyFile;
class GreyDepthPlan;

/// Writes the moving sections of a run in an order other than the rows', after the header
/// section (GenerateProgram's steps before the rows are scanned are done). Each call
/// returns false, having written nothing, when the rows order is to be written instead.
/// The order of least travel (order/ordered_run.h) is one, chosen by the job's order.
class OrderWriter {
 public:
  virtual ~OrderWriter() = default;
  /// The moves of the picture's rows.
  virtual bool WriteMoves(RunContext& run, const ReadOnlyFile& picture, const std::string& pictureName,
                          ProgramText& out, const RunCallbacks& callbacks) = 0;
  /// The dots of depth from the grey.
  virtual bool WriteDots(RunContext& run, const GreyDepthPlan& plan, ProgramText& out,
                         const RunCallbacks& callbacks) = 0;
};

/// How the rows are turned into program text: the prepared fast writer, or the
/// straightforward ScanRow and WriteMovingSection (which tests compare it with). Both
/// write the same bytes.
enum class ScanPath { Fast, Straightforward };

/// Writes the program for the run's picture to its OutputPath from its job variables,
/// parameter texts, options, post-processor and format settings (PrepareJob made them);
/// makes the run's time model first. Returns false, after showing MsgAccessBlocked, when
/// the output file cannot be created. The program is written to a temporary file beside
/// the target and renamed over it only when complete, so any failure (thrown to the
/// caller) leaves an existing file of that name as it was.
bool GenerateProgram(RunContext& run, const RunCallbacks& callbacks, ScanPath path = ScanPath::Fast);

}  // namespace pelk
