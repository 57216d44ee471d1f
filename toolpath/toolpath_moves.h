#pragma once
// The moves of a job kept for drawing and for the times at any moment of it: three
// arrays of floats and a bit per move, so that a job of millions of moves stays small,
// with the exact totals and the exact sums at every 1024th move beside them.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "moves/move_listener.h"
#include "moves/time_estimate.h"
#include "travel/travel_time.h"

namespace pelk {

/// Where the job lies on the machine: the picture's work area, its raster pitches, and
/// the zero point at (0, 0).
struct JobFrame {
  double Left = 0, Bottom = 0, Right = 0, Top = 0;  // the work area, mm
  double PitchX = 1, PitchY = 1;
  double ToolAngle = 90;  // the V tool's included angle, degrees: dots of their own depth are drawn at its diameter
};

struct RunContext;

/// The frame of a run that was made (its picture, pitches, zero point and tool).
JobFrame FrameOfRun(const RunContext& run);

/// The dots of a job of depth from the grey as the V tool cuts them: the smallest and the
/// largest diameter, and whether the largest is wider than the nearer neighbour is far
/// (the darkest dots run into each other).
struct DotSizes {
  bool Any = false;
  double Smallest = 0, Largest = 0;
  bool Overlap = false;
};

/// The times after the first Moves moves of a job.
struct JobMoment {
  std::size_t Moves = 0;
  long double Estimate = 0;     // the machining time estimate, travel left out
  long double WithTravel = 0;   // the time that counts the travel
  double TravelLength = 0;      // the travels' straight lengths so far
};

class ToolpathMoves : public MoveListener {
 public:
  /// The time models are the run's machining time estimate (as the run tells it, Begin)
  /// and this travel model.
  explicit ToolpathMoves(const TravelModel& travel);

  void Begin(const TimeModel& timing) override;
  void Move(const MachineMove& move) override;
  void Points(const PointsAtY& points) override;

  std::size_t Size() const { return startX_.size(); }
  const float* StartX() const { return startX_.data(); }
  const float* Y() const { return y_.data(); }
  const float* EndX() const { return endX_.data(); }
  bool Stroke(std::size_t i) const { return (stroke_[i / 64] >> (i % 64)) & 1; }
  /// Whether the job's dots have depths of their own (depth from the grey), and each
  /// move's depth then.
  bool HasDepths() const { return !depth_.empty(); }
  const float* Depth() const { return depth_.data(); }

  /// The exact figures of the whole job.
  JobMoment Total() const;
  /// The figures after the first `moves` moves: exact at every 1024th move, between
  /// them worked out from the kept coordinates (to the float's precision).
  JobMoment At(std::size_t moves) const;

  /// Moves one after another at one Y: most of a job, whose rows they are, so that a
  /// drawing of part of it looks at the rows it shows only.
  struct RowRun {
    std::size_t First = 0, Count = 0;
    float Y = 0;
  };
  const std::vector<RowRun>& Rows() const { return rows_; }

  /// The sizes of its dots of their own depth; none when it has no such dot.
  DotSizes SizesOfDots(const JobFrame& frame) const;

  /// The smallest rectangle that holds every move, mm; empty for a job without moves.
  bool Bounds(double& left, double& bottom, double& right, double& top) const;

 private:
  static constexpr std::size_t Step = 1024;
  struct Sums {
    long double Estimate = 0;
    long double WithTravel = 0;
    double TravelLength = 0;
  };
  void Add(double x, double y, double xEnd, bool stroke, long double time, const MachineMove* own = nullptr);

  TravelModel travel_;
  TimeModel timing_;
  TravelClock clock_;
  long double estimate_ = 0;
  std::vector<float> startX_, y_, endX_;
  std::vector<std::uint64_t> stroke_;
  std::vector<float> depth_;  // empty unless a move had a depth of its own
  float shallowest_ = 0, deepest_ = 0;  // the least and greatest |depth| of those moves
  std::vector<Sums> sums_;
  std::vector<RowRun> rows_;  // after the moves 1, 1 + Step, 1 + 2 Step, ...
  double left_ = 0, bottom_ = 0, right_ = 0, top_ = 0;
};

}  // namespace pelk
