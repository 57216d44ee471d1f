#pragma once
// The moves of a pass on the fast path, from the stretches of its row: the same moves, in
// the same order, with the same flags and times as ScanRow and EmitPoint, each handed to
// the MoveWriter that writes its text, and told, with its time, to whoever adds the times
// up and listens.

#include <cstddef>
#include <cstdint>

#include "generation/coordinate_text.h"
#include "generation/raster_scan.h"
#include "model/repeated_values.h"
#include "moves/move_listener.h"
#include "moves/time_estimate.h"

namespace pelk {

class MoveWriter;
struct RunContext;

/// The same scan and moves, writing the very same text, from the stretches of a row found
/// ahead (see RowStretchReader): the moving section is written by a MoveWriter prepared
/// for the run.
class FastRowScanner {
 public:
  /// Writes the moves with `writer` and tells every one to `told`, with its time, in the
  /// order of the program: the run's estimate adds them up from there.
  FastRowScanner(RunContext& run, MoveWriter& writer, MoveListener& told);
  /// Emits the moves of a row whose stretches were found already (pairs of first and last
  /// column, left to right, `count` pairs), once in the current direction, as ScanRow does.
  /// `y`, when given, is the text of this pass's Y made ahead.
  void ScanStretches(const StretchColumn* stretches, std::size_t count, const ShownValue* y = nullptr);

 private:
  void EmitStretches(const StretchColumn* stretches, std::size_t count);
  void EmitStrokes(const StretchColumn* stretches, std::size_t count);
  void Emit(std::int32_t startColumn, std::int32_t column);
  // Fills the writer's table of X at the first move of the run.
  void PrepareXTable();
  // Whether the moves to the points of a pass after its first stay at its Y without a
  // stroke, so that the writer can take them all at once.
  bool PointsAtOneY() const;
  // The run's flags for a move from startColumn (startX to lineEndX at this pass's Y).
  void NoteMove(std::int32_t startColumn, double startX, double lineEndX);
  // The same for moves to single points after the first of a pass, up to lastColumn.
  void NotePoints(std::int32_t lastColumn);
  // The estimate's time of a move of XY length `length`.
  long double TimeOf(double length) {
    return times_.Of(length, [this](double d) { return MoveTime(d, timing_); });
  }

  RunContext& run_;
  RunState& scan_;  // the run's scan state, which every move notes its flags in
  const TimeModel& timing_;
  MoveWriter& writer_;
  MoveListener& told_;
  bool shiftRead_ = false;          // the shift was read and the writer's X table filled
  std::size_t shifted_ = 0;         // first entry of the shifted X in the table; 0: no shift
  bool xHasNoNumber_ = false;       // a column's X is no number
  bool xFinite_ = true;             // every column's X (without the shift) is finite
  double passY_ = 0;                // Y of the current pass
  RepeatedValues<6> times_;         // MoveTime of the lengths of single moves met
};

}  // namespace pelk
