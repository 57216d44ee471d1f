#include "generation/fast_row_scanner.h"

#include <cmath>

#include "generation/move_writer.h"
#include "generation/run_context.h"
#include "model/job_model.h"
#include "model/number_text.h"
#include "moves/time_estimate.h"

namespace pelk {

FastRowScanner::FastRowScanner(RunContext& run, MoveWriter& writer, MoveListener& told)
    : run_(run), scan_(run.Scan), timing_(run.Timing), writer_(writer), told_(told) {}

void FastRowScanner::ScanStretches(const StretchColumn* stretches, std::size_t count, const ShownValue* y) {
  scan_.RunStarted = false;
  if (run_.PictureWidth <= 0) return;
  passY_ = PassY(scan_, scan_.RowIndex, scan_.RowRepeatOffset);
  if (y && count > 0) writer_.OfferY(*y);
  EmitStretches(stretches, count);
}

void FastRowScanner::EmitStretches(const StretchColumn* stretches, std::size_t count) {
  if (count == 0) return;
  const bool leftToRight = scan_.ScanLeftToRight;
  if (run_.Options.JoinAdjacent) {
    EmitStrokes(stretches, count);
    return;
  }
  // A move to every machined pixel. The first of the pass may go to a new Y: while its
  // text is made, the X entries of the stretches after it are prefetched.
  for (std::size_t k = 1; k <= 4 && k < count; ++k) {
    writer_.Prefetch(stretches[2 * (leftToRight ? k : count - 1 - k)]);
  }
  const std::int32_t firstColumn = leftToRight ? stretches[0] : stretches[2 * count - 1];
  Emit(firstColumn, firstColumn);
  if (!PointsAtOneY()) {
    // Every move may be a stroke or go to another Y: one at a time.
    bool first = true;
    for (std::size_t k = 0; k < count; ++k) {
      const std::size_t r = leftToRight ? k : count - 1 - k;
      const std::int32_t a = stretches[2 * r], b = stretches[2 * r + 1];
      for (std::int32_t x = leftToRight ? a : b; leftToRight ? x <= b : x >= a; x += leftToRight ? 1 : -1) {
        if (!first) Emit(x, x);
        first = false;
      }
    }
    return;
  }
  // After the first move every move of the pass stays at this Y and, with both X of a
  // column one number, makes no stroke: the writer writes them all in one go, and they are
  // told at once, each of the time of a move of length 0. Without a shift a column's X is
  // its entry.
  const std::size_t moves = writer_.WriteStretches(stretches, count, leftToRight, passY_);
  if (moves == 0) return;
  NotePoints(leftToRight ? stretches[2 * count - 1] : stretches[0]);
  told_.Points({stretches, count, leftToRight, passY_, writer_.XValues(), TimeOf(0.0), writer_.XValuesOwner()});
}

bool FastRowScanner::PointsAtOneY() const {
  // Without a shift a move to a point goes from a column's X to the same X; with X and Y
  // numbers, such a move is no stroke and the next one has the same Y.
  return shifted_ == 0 && !xHasNoNumber_ && !std::isnan(passY_);
}

void FastRowScanner::NoteMove(std::int32_t startColumn, double startX, double lineEndX) {
  scan_.RunStartColumn = startColumn;
  scan_.Flags.StrokeMove = lineEndX != startX;
  if (scan_.Flags.StrokeMove) scan_.Flags.StrokeInRun = true;
  scan_.Flags.SameY = scan_.PreviousY == passY_;
}

void FastRowScanner::NotePoints(std::int32_t lastColumn) {
  // Moves to single points at the Y of the move before, without a stroke.
  scan_.RunStartColumn = lastColumn;
  scan_.Flags.StrokeMove = false;
  scan_.Flags.SameY = true;
  scan_.PreviousY = passY_;
}

void FastRowScanner::EmitStrokes(const StretchColumn* stretches, std::size_t count) {
  // A move along each stretch, in the order of the pass: the writer writes them all, and
  // they are told at once, as the stretches they run along; the run's flags are those of
  // the last move.
  PrepareXTable();
  const bool leftToRight = scan_.ScanLeftToRight;
  const bool firstSameY = scan_.PreviousY == passY_;
  const MoveWriter::Strokes written = writer_.WriteStrokes(stretches, count, leftToRight, passY_, firstSameY, shifted_);
  told_.Strokes({stretches, count, leftToRight, passY_, scan_.PreviousY, writer_.XValues(), shifted_,
                 writer_.XValuesOwner(), &timing_});
  if (written.Any) scan_.Flags.StrokeInRun = true;
  scan_.Flags.StrokeMove = written.Last;
  // After the first move of the pass every one starts at the pass's Y.
  scan_.Flags.SameY = count == 1 ? firstSameY : !std::isnan(passY_);
  scan_.RunStartColumn = leftToRight ? stretches[2 * count - 2] : stretches[1];
  scan_.PreviousY = passY_;
}

void FastRowScanner::PrepareXTable() {
  if (shiftRead_) return;
  const std::size_t width = static_cast<std::size_t>(run_.PictureWidth);
  {
    const long double shift = ParseNumber(run_.Params.ShiftText);  // the same text for the whole run
    shiftRead_ = true;
    for (std::size_t c = 0; c < width; ++c) {
      const double x = static_cast<double>(static_cast<long double>(c) * scan_.PitchX + scan_.OffsetX);
      writer_.SetX(c, x);
      // Without a shift the shifted half of the table is never looked at.
      if (shift != 0) writer_.SetX(width + c, static_cast<double>(x + shift));
      if (std::isnan(x)) xHasNoNumber_ = true;  // such an X differs from itself: every move is a stroke
      if (!std::isfinite(x)) xFinite_ = false;
    }
    // The shift lengthens the move at its end of greater X. Without a shift both X values
    // of a column are one entry of the writer's table.
    shifted_ = shift == 0 ? 0 : width;
  }
}

// EmitPoint for a move from `startColumn` to `column`, with the same arithmetic: the X of
// every column, with and without the shift, is worked out once per run.
void FastRowScanner::Emit(std::int32_t startColumn, std::int32_t column) {
  scan_.RunStartColumn = startColumn;
  PrepareXTable();
  std::size_t startEntry, endEntry;
  if (scan_.ScanLeftToRight) {
    startEntry = static_cast<std::size_t>(startColumn);
    endEntry = shifted_ + static_cast<std::size_t>(column);
  } else {
    startEntry = shifted_ + static_cast<std::size_t>(startColumn);
    endEntry = static_cast<std::size_t>(column);
  }
  // A move from a column to itself with a finite X: no stroke, and no difference in X
  // (x - x is +0), whatever the X is, so the table need not be looked at.
  const bool toItself = startEntry == endEntry && xFinite_;
  const double startX = toItself ? 0 : writer_.X(startEntry);
  const double lineEndX = toItself ? 0 : writer_.X(endEntry);
  NoteMove(startColumn, startX, lineEndX);
  writer_.Write(startEntry, endEntry, passY_, scan_.Flags.SameY, scan_.Flags.StrokeMove);
  const double length =
      MoveLength(scan_.PreviousY, passY_, scan_.Flags.SameY, scan_.Flags.StrokeMove, startX, lineEndX);
  told_.Move({toItself ? writer_.X(startEntry) : startX, passY_, toItself ? writer_.X(endEntry) : lineEndX,
              scan_.Flags.StrokeMove, TimeOf(length)});
  scan_.PreviousY = passY_;
}

}  // namespace pelk
