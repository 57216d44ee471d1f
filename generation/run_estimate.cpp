#include "generation/run_estimate.h"

#include "moves/time_estimate.h"

namespace pelk {

void RunEstimate::Strokes(const StrokesAtY& strokes) {
  // The loop calls nothing but for a length met for the first time, so that the sum
  // stays in a register.
  long double total = total_;
  double previousY = strokes.PreviousY;
  const double y = strokes.Y;
  strokes.ForEach([&](double startX, double endX) {
    const bool stroke = endX != startX;
    const double length = MoveLength(previousY, y, previousY == y, stroke, startX, endX);
    previousY = y;
    // The lengths of strokes vary from move to move: each is looked up.
    total += times_.Of(length, [this](double d) { return MoveTime(d, timing_); });
  });
  total_ = total;
}

void RunEstimate::Points(const PointsAtY& points) {
  // Every point but the very first of the stretches, which was told as a move of its own.
  std::size_t count = 0;
  for (std::size_t k = 0; k < points.Count; ++k) {
    count += static_cast<std::size_t>(points.Stretches[2 * k + 1] - points.Stretches[2 * k]) + 1;
  }
  if (count > 0) --count;
  long double total = total_;
  const long double time = points.Time;
  for (std::size_t i = 0; i < count; ++i) total += time;
  total_ = total;
}

}  // namespace pelk
