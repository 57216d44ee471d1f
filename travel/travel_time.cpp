#include "travel/travel_time.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/job_model.h"
#include "model/number_text.h"
#include "moves/time_estimate.h"

namespace pelk {

double AxisTravelTime(double distance, const AxisLimits& axis) {
  distance = std::fabs(distance);
  if (distance == 0) return 0;
  if (!(axis.Speed > 0 && axis.Accel > 0)) return std::numeric_limits<double>::infinity();
  // Accelerating to Speed takes Speed / Accel seconds over Speed^2 / (2 Accel); braking the same.
  const double rampBoth = axis.Speed * axis.Speed / axis.Accel;
  if (distance <= rampBoth) return 2 * std::sqrt(distance / axis.Accel);
  return distance / axis.Speed + axis.Speed / axis.Accel;
}

TravelModel PrepareTravelModel(const ParameterTexts& params) {
  const auto number = [](const std::string& text) { return static_cast<double>(ParseNumber(text)); };
  TravelModel m;
  m.X = {number(params.RapidXText), number(params.AccelXText)};
  m.Y = {number(params.RapidYText), number(params.AccelYText)};
  m.FactorXY = number(params.TimeFactorXYText);
  return m;
}

double XyTravelTime(double dx, double dy, const TravelModel& model) {
  return std::max(AxisTravelTime(dx, model.X), AxisTravelTime(dy, model.Y));
}

TravelClock::TravelClock(const TravelModel& model) : model_(model) {}

long double TravelClock::TravelAlongX(double dx) {
  // The gaps of a row's moves repeat: each distance is timed once.
  return alongX_.Of(dx, [&](double d) { return static_cast<long double>(XyTravelTime(d, 0, model_)) * model_.FactorXY; });
}

inline void TravelClock::Add(Sums& sums, double x, double y, double xEnd, const MachineMove* own) {
  const double dx = sums.Moves == 0 ? 0 : x - sums.X;
  const double dy = sums.Moves == 0 ? 0 : y - sums.Y;
  if (dy == 0) {
    // Along the row, as most travels go: hypot(dx, 0) is |dx| exactly.
    if (dx != 0) {
      const long double travel = TravelAlongX(dx);
      sums.TravelTime += travel;
      sums.Total += travel;
      sums.TravelLength += std::fabs(dx);
    }
  } else {
    const long double travel = static_cast<long double>(XyTravelTime(dx, dy, model_)) * model_.FactorXY;
    sums.TravelTime += travel;
    sums.Total += travel;
    sums.TravelLength += std::hypot(dx, dy);
  }
  if (own && own->OwnDepth) {
    sums.Total += MoveTime(std::fabs(xEnd - x), timing_, CycleZAt(own->Z, timing_));
  } else {
    sums.Total += strokeTimes_.Of(std::fabs(xEnd - x), [this](double d) { return MoveTime(d, timing_); });
  }
  sums.X = xEnd;
  sums.Y = y;
  ++sums.Moves;
}

void TravelClock::AddMove(double x, double y, double xEnd) { Add(sums_, x, y, xEnd); }

void TravelClock::AddMove(const MachineMove& move) { Add(sums_, move.StartX, move.Y, move.EndX, &move); }

void TravelClock::AddMoves(const MachineMove* moves, std::size_t count) {
  Sums sums = sums_;
  for (std::size_t i = 0; i < count; ++i) Add(sums, moves[i].StartX, moves[i].Y, moves[i].EndX, &moves[i]);
  sums_ = sums;
}

void TravelClock::AddStrokes(const StrokesAtY& strokes) {
  Sums sums = sums_;
  strokes.ForEach([&](double startX, double endX) { Add(sums, startX, strokes.Y, endX); });
  sums_ = sums;
}

void TravelClock::AddPoints(const PointsAtY& points) {
  // A point at a finite X after one at the same finite Y: Add's travel along the row, and
  // the time of a stroke of length +0, which is the same for every such point. The sums
  // are one chain of additions, point after point, kept in locals so that they stay in
  // registers; only a point that is not of that kind goes the way of Add.
  Sums sums = sums_;
  const long double pointTime = strokeTimes_.Of(0.0, [this](double d) { return MoveTime(d, timing_); });
  long double total = sums.Total, travelTime = sums.TravelTime;
  double length = sums.TravelLength, lastX = sums.X;
  const double y = points.Y;
  const bool alongRow = sums.Moves > 0 && y - sums.Y == 0;  // also false for a Y that is no number
  std::int64_t moves = sums.Moves;
  const auto other = [&](double x) {
    sums.Total = total, sums.TravelTime = travelTime, sums.TravelLength = length;
    sums.X = lastX, sums.Moves = moves;
    Add(sums, x, y, x);
    total = sums.Total, travelTime = sums.TravelTime, length = sums.TravelLength;
    lastX = sums.X, moves = sums.Moves;
  };
  bool rowY = alongRow;
  points.ForEach([&](double x) {
    if (!rowY || !std::isfinite(x)) [[unlikely]] {
      other(x);
      rowY = y - y == 0;
      return;
    }
    const double dx = x - lastX;
    if (dx != 0) {
      const long double travel = TravelAlongX(dx);
      travelTime += travel;
      total += travel;
      length += std::fabs(dx);
    }
    total += pointTime;
    lastX = x;
    ++moves;
  });
  sums.Total = total, sums.TravelTime = travelTime, sums.TravelLength = length;
  sums.X = lastX, sums.Moves = moves;
  if (moves > sums_.Moves) sums.Y = y;
  sums_ = sums;
}

}  // namespace pelk
