#pragma once
// An order of a job's moves that cuts the travel between them: a nearest-neighbour tour
// over grid buckets, improved by 2-opt and Or-opt moves on neighbour lists. A point is
// machined where it is; a stroke along X may be machined from either end.
//
// The cost of a travel is its time at the rapid speed and acceleration of each axis, an
// XY travel taking as long as its slower axis (travel/travel_time.h). The result depends
// only on the moves, the axes and the budget in work steps, never on the machine's speed
// or its number of processors, unless the optional bound in seconds cuts it short.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "travel/travel_time.h"

namespace pelk {

/// One move of the job: a point (EndX == StartX) or a stroke along X at height Y.
struct OrderItem {
  double StartX = 0;
  double Y = 0;
  double EndX = 0;
};

/// One move of the order: which item, and whether a stroke is machined from EndX to StartX.
struct OrderStep {
  std::uint32_t Item = 0;
  bool Reversed = false;
  bool operator==(const OrderStep&) const = default;
};

struct OrderBudget {
  /// Candidate moves the improvement may look at. The same number gives the same order
  /// on every machine.
  std::uint64_t WorkSteps = 0;
  /// A bound in seconds on the whole search as well (0: none), the first tour's
  /// construction included. When it cuts the work short the order may differ from
  /// machine to machine; OrderResult says so. A tour cut short while it is being built is
  /// finished in the items' own order, each item entered at its nearer end.
  double MaxSeconds = 0;
};

/// Told now and then, at least every few milliseconds, of the share of the search done
/// (0 to 1). It may throw to stop the search: the exception leaves FindShortOrder.
using OrderProgress = std::function<void(double share)>;

/// The work steps that a budget in seconds stands for: a fixed rate, so that a budget
/// gives the same order everywhere; about what one processor of today looks at in that
/// time.
std::uint64_t WorkStepsForSeconds(double seconds);

struct OrderResult {
  std::vector<OrderStep> Steps;   // every item once
  double TravelSeconds = 0;       // the travel of the order from the start, unscaled
  std::uint64_t WorkStepsUsed = 0;
  bool CutByTime = false;         // the bound in seconds ended the improvement
};

/// The most items an order is found for: the order holds about 100 bytes an item.
constexpr std::size_t MaxOrderItems = 50'000'000;

/// Finds a short order of `items` for a tool that starts at (startX, startY). Every
/// speed and acceleration must be above zero; at most MaxOrderItems items (the caller
/// checks both and keeps the rows order otherwise).
OrderResult FindShortOrder(std::span<const OrderItem> items, const AxisLimits& x, const AxisLimits& y,
                           double startX, double startY, const OrderBudget& budget,
                           const OrderProgress& progress = {});

/// The unscaled travel time of machining `items` in the order `steps` from the start.
double OrderTravelSeconds(std::span<const OrderItem> items, std::span<const OrderStep> steps,
                          const AxisLimits& x, const AxisLimits& y, double startX, double startY);

}  // namespace pelk
