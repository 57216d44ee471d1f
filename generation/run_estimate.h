#pragma once
// The machining time estimate of a run, added up from the moves the run tells: the time of
// every move in the order of the program, one after the other, as the straightforward scan
// adds them, so that the sum is the same to the last bit. The fast path tells it the moves
// as it tells a listener, so that the sum can be made on a thread beside the run.

#include "model/repeated_values.h"
#include "moves/move_listener.h"

namespace pelk {

class RunEstimate : public MoveListener {
 public:
  /// Adds on from `total` seconds, with the run's time model.
  RunEstimate(const TimeModel& timing, long double total) : timing_(timing), total_(total) {}

  /// Adds the move's Time.
  void Move(const MachineMove& move) override { total_ += move.Time; }
  /// Adds the time of each move along the stretches, as MoveListener::Strokes works it out.
  void Strokes(const StrokesAtY& strokes) override;
  /// Adds the points' Time once for each point.
  void Points(const PointsAtY& points) override;

  long double Total() const { return total_; }

 private:
  const TimeModel& timing_;
  long double total_;
  RepeatedValues<8> times_;  // MoveTime of the lengths met
};

}  // namespace pelk
