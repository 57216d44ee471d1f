#pragma once
// What a run tells of each move it writes, in the order of the program: for a toolpath
// drawing, a list of the moves, or the travel between them.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "moves/time_estimate.h"

namespace pelk {

/// One move as the program machines it: from (StartX, Y) to (EndX, Y) at the drilling
/// depth, between the safety level before and after. A point has EndX == StartX; a
/// stroke machined right to left has EndX < StartX.
struct MachineMove {
  double StartX = 0;
  double Y = 0;
  double EndX = 0;
  bool Stroke = false;     // the moving section's stroke lines were written for it
  long double Time = 0;    // seconds the machining time estimate counts for it
  /// A dot whose depth comes from the picture's grey: plunged to Z, not to the depth
  /// field, with the Z cycle of that depth. Without it Z is not set.
  bool OwnDepth = false;
  double Z = 0;
};

/// Moves to single points at one Y, told at once: one to every column of `Count`
/// stretches (pairs of first and last column, left to right), taken in the order of the
/// pass (left to right or right to left), but for the very first column of them, which
/// was told before as a move of its own. Each is a point at (ColumnX[column], Y), no
/// stroke, of the estimate's time Time. ColumnXOwner, when given, points to what owns
/// ColumnX: a listener that keeps the points for later keeps a share of it. (A pointer,
/// so that telling a pass copies no share: a share's count is one cache line that every
/// pass would write.)
struct PointsAtY {
  const std::uint16_t* Stretches = nullptr;
  std::size_t Count = 0;
  bool LeftToRight = true;
  double Y = 0;
  const double* ColumnX = nullptr;
  long double Time = 0;
  const std::shared_ptr<const double[]>* ColumnXOwner = nullptr;

  /// Calls `f(x)` for the X of every point, in program order.
  template <typename F>
  void ForEach(F&& f) const {
    bool skip = true;
    for (std::size_t k = 0; k < Count; ++k) {
      const std::size_t r = LeftToRight ? k : Count - 1 - k;
      const std::size_t first = Stretches[2 * r], last = Stretches[2 * r + 1];
      if (LeftToRight) {
        for (std::size_t c = first + (skip ? 1 : 0); c <= last; ++c) f(ColumnX[c]);
      } else {
        for (std::size_t c = last + 1 - (skip ? 1 : 0); c-- > first;) f(ColumnX[c]);
      }
      skip = false;
    }
  }
};

/// Moves along the stretches of a pass at one Y, told at once: one along each of `Count`
/// stretches (pairs of first and last column, left to right), taken in the order of the
/// pass. A stretch's move runs from the X of its first column in that direction to the X
/// of the other: ColumnX[column], or ColumnX[Shifted + column] at the end of greater X
/// (its X with the shift; Shifted is 0 without one). Each move's time is the estimate's,
/// the first one's after a move at PreviousY. ColumnXOwner as for PointsAtY.
struct StrokesAtY {
  const std::uint16_t* Stretches = nullptr;
  std::size_t Count = 0;
  bool LeftToRight = true;
  double Y = 0;
  double PreviousY = 0;
  const double* ColumnX = nullptr;
  std::size_t Shifted = 0;
  const std::shared_ptr<const double[]>* ColumnXOwner = nullptr;
  const TimeModel* Timing = nullptr;  // the run's time model, which the moves' times come from

  /// Calls `f(startX, endX)` for every move, in program order.
  template <typename F>
  void ForEach(F&& f) const {
    for (std::size_t k = 0; k < Count; ++k) {
      const std::size_t r = LeftToRight ? k : Count - 1 - k;
      const std::size_t first = Stretches[2 * r], last = Stretches[2 * r + 1];
      f(ColumnX[LeftToRight ? first : Shifted + last], ColumnX[LeftToRight ? Shifted + last : first]);
    }
  }
};

class MoveListener {
 public:
  virtual ~MoveListener() = default;
  /// Called once before the run's first move, with the time model of the run's estimate.
  virtual void Begin(const TimeModel& timing) { (void)timing; }
  /// Called once for every move, after its moving section is written.
  virtual void Move(const MachineMove& move) = 0;
  /// Called instead of Move for moves the run tells several at once, in program order. By
  /// default Move for each of them.
  virtual void Moves(const MachineMove* moves, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) Move(moves[i]);
  }
  /// Called instead of Move for the moves along the stretches of a pass, where the run
  /// writes them all at once. By default Move for each of them, with its time.
  virtual void Strokes(const StrokesAtY& strokes) {
    double previousY = strokes.PreviousY;
    strokes.ForEach([&](double startX, double endX) {
      const bool stroke = endX != startX;
      const long double time =
          MoveTime(MoveLength(previousY, strokes.Y, previousY == strokes.Y, stroke, startX, endX), *strokes.Timing);
      previousY = strokes.Y;
      Move({startX, strokes.Y, endX, stroke, time});
    });
  }
  /// Called instead of Move for the points of a pass at one Y after its first move, where
  /// the run writes them all at once. By default Move for each of them, in order; a
  /// listener that keeps up with many points overrides it.
  virtual void Points(const PointsAtY& points) {
    points.ForEach([&](double x) { Move({x, points.Y, x, false, points.Time}); });
  }
};

/// Tells each of several listeners every move, in the order they were added.
class MoveListeners : public MoveListener {
 public:
  MoveListeners() = default;
  MoveListeners(std::initializer_list<MoveListener*> listeners) : all_(listeners) {}
  void Add(MoveListener& listener) { all_.push_back(&listener); }
  void Begin(const TimeModel& timing) override {
    for (MoveListener* listener : all_) listener->Begin(timing);
  }
  void Move(const MachineMove& move) override {
    for (MoveListener* listener : all_) listener->Move(move);
  }
  void Moves(const MachineMove* moves, std::size_t count) override {
    for (MoveListener* listener : all_) listener->Moves(moves, count);
  }
  void Strokes(const StrokesAtY& strokes) override {
    for (MoveListener* listener : all_) listener->Strokes(strokes);
  }
  void Points(const PointsAtY& points) override {
    for (MoveListener* listener : all_) listener->Points(points);
  }

 private:
  std::vector<MoveListener*> all_;
};

}  // namespace pelk
