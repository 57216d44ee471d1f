/*
 * Keeps a job's moves in compact arrays while summing their times, so that the figures after a
 * given number of moves can be asked for later. Move and Points advance the clock and then call
 * Add, which appends to the arrays and at intervals stores the running sums. At starts from the
 * last stored sums before the moment and replays the moves in between. Bounds and SizesOfDots
 * answer from extremes that Add keeps up to date.
 */
#include "toolpath/toolpath_moves.h"

#include <algorithm>
#include <cmath>

#include "generation/run_context.h"

namespace pelk {

JobFrame FrameOfRun(const RunContext& run) {
  const RunState& scan = run.Scan;
  JobFrame frame;
  frame.PitchX = scan.PitchX;
  frame.PitchY = scan.PitchY;
  frame.Left = scan.OffsetX;
  frame.Bottom = scan.OffsetY;
  frame.Right = scan.OffsetX + run.PictureWidth * scan.PitchX;
  frame.Top = scan.OffsetY + run.PictureHeight * scan.PitchY;
  frame.ToolAngle = run.DotDepths.ToolAngle;
  return frame;
}

ToolpathMoves::ToolpathMoves(const TravelModel& travel) : travel_(travel), clock_(travel) {}

void ToolpathMoves::Begin(const TimeModel& timing) {
  // At times moves again by itself, so it needs the same model as the clock.
  timing_ = timing;
  clock_.UseTimeModel(timing);
}

void ToolpathMoves::Add(double x, double y, double xEnd, bool stroke, long double time, const MachineMove* own) {
  const std::size_t i = startX_.size();
  if (i == 0) {
    left_ = right_ = x;
    bottom_ = top_ = y;
  }
  left_ = std::min({left_, x, xEnd});
  right_ = std::max({right_, x, xEnd});
  bottom_ = std::min(bottom_, y);
  top_ = std::max(top_, y);
  startX_.push_back(static_cast<float>(x));
  y_.push_back(static_cast<float>(y));
  // The stored floats are compared, so y values that round to the same float share a row.
  if (rows_.empty() || !(rows_.back().Y == y_.back())) rows_.push_back({i, 0, y_.back()});
  ++rows_.back().Count;
  endX_.push_back(static_cast<float>(xEnd));
  if (i % 64 == 0) stroke_.push_back(0);
  if (stroke) stroke_.back() |= std::uint64_t{1} << (i % 64);
  if (own && own->OwnDepth) {
    const float depth = static_cast<float>(own->Z), size = std::fabs(depth);
    if (depth_.empty() || size < shallowest_) shallowest_ = size;
    if (depth_.empty() || size > deepest_) deepest_ = size;
    // Earlier moves get depth 0 so that depth_ keeps one entry per move: a first own depth at
    // index 3 has three zeros before it.
    depth_.resize(i, 0.0f);
    depth_.push_back(depth);
  } else if (!depth_.empty()) {
    depth_.push_back(0.0f);
  }
  estimate_ += time;
  // The caller must already have advanced the clock by this move; sums_[k] then covers the first k
  // * 1024 + 1 moves.
  if (i % Step == 0) sums_.push_back({estimate_, clock_.Total(), clock_.TravelLength()});
}

void ToolpathMoves::Move(const MachineMove& move) {
  clock_.AddMove(move);
  Add(move.StartX, move.Y, move.EndX, move.Stroke, move.Time, &move);
}

void ToolpathMoves::Points(const PointsAtY& points) {
  // The clock takes them in one go; the checkpoints need its sums at their moves.
  points.ForEach([&](double x) {
    clock_.AddMove(x, points.Y, x);
    Add(x, points.Y, x, false, points.Time);
  });
}

JobMoment ToolpathMoves::Total() const {
  return {Size(), estimate_, clock_.Total(), clock_.TravelLength()};
}

JobMoment ToolpathMoves::At(std::size_t moves) const {
  moves = std::min(moves, Size());
  if (moves == 0) return {};
  if (moves == Size()) return Total();
  // For 3000 moves the block is 2, whose sums cover 2049 moves, and the loop replays the indices
  // 2049 to 2999. It runs at most 1023 times and starts at 1 or later, so i - 1 is valid.
  const std::size_t block = (moves - 1) / Step;
  const Sums& s = sums_[block];
  JobMoment m{moves, s.Estimate, s.WithTravel, s.TravelLength};
  for (std::size_t i = block * Step + 1; i < moves; ++i) {
    const double x = startX_[i], y = y_[i], xEnd = endX_[i];
    const double dx = x - endX_[i - 1], dy = y - y_[i - 1];
    const long double cycle = depth_.empty() ? timing_.CycleZ : CycleZAt(depth_[i], timing_);
    m.Estimate += MoveTime(std::sqrt(dy * dy + (xEnd - x) * (xEnd - x)), timing_, cycle);
    if (dx != 0 || dy != 0) {
      m.WithTravel += static_cast<long double>(XyTravelTime(dx, dy, travel_)) * travel_.FactorXY;
      m.TravelLength += std::hypot(dx, dy);
    }
    m.WithTravel += MoveTime(std::fabs(xEnd - x), timing_, cycle);
  }
  return m;
}

DotSizes ToolpathMoves::SizesOfDots(const JobFrame& frame) const {
  DotSizes sizes;
  if (depth_.empty()) return sizes;
  // The diameter grows with the depth's magnitude.
  sizes.Any = true;
  sizes.Smallest = DotDiameter(shallowest_, frame.ToolAngle);
  sizes.Largest = DotDiameter(deepest_, frame.ToolAngle);
  sizes.Overlap = sizes.Largest > std::min(std::fabs(frame.PitchX), std::fabs(frame.PitchY));
  return sizes;
}

bool ToolpathMoves::Bounds(double& left, double& bottom, double& right, double& top) const {
  // Without moves the four outputs stay untouched, so callers have to test the result.
  if (Size() == 0) return false;
  left = left_;
  bottom = bottom_;
  right = right_;
  top = top_;
  return true;
}

}  // namespace pelk
