#include "order/shortest_order.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <limits>

namespace pelk {
namespace {

constexpr int NeighbourCount = 8;
// A 2-opt move reverses a stretch of the order and an Or-opt move shifts one; both are
// left out beyond this many moves, so that no single step costs more than a bounded copy.
constexpr std::uint32_t MaxShift = 30'000;
// Gains smaller than this are rounding, not improvement; taking them could loop.
constexpr double MinGain = 1e-9;

struct TravelCost {
  AxisLimits X, Y;
  double operator()(double x0, double y0, double x1, double y1) const {
    return std::max(AxisTravelTime(x1 - x0, X), AxisTravelTime(y1 - y0, Y));
  }
  /// The least cost of a travel that is at least `d` long along X or along Y.
  double AtLeast(double d) const { return std::min(AxisTravelTime(d, X), AxisTravelTime(d, Y)); }
};

/// The moves in their order. Node 0 is the tool's start, fixed at position 0; node i + 1
/// is item i. A reversed node is machined from its end to its start.
struct Tour {
  std::vector<double> StartX, EndX, Y;  // by node
  std::vector<std::uint8_t> Reversed;   // by node
  std::vector<std::uint32_t> At;        // the node at each position
  std::vector<std::uint32_t> Pos;       // the position of each node

  std::uint32_t Last() const { return static_cast<std::uint32_t>(At.size() - 1); }
  double EntryX(std::uint32_t p) const {
    const std::uint32_t n = At[p];
    return Reversed[n] ? EndX[n] : StartX[n];
  }
  double ExitX(std::uint32_t p) const {
    const std::uint32_t n = At[p];
    return Reversed[n] ? StartX[n] : EndX[n];
  }
  double YAt(std::uint32_t p) const { return Y[At[p]]; }
  void Place(std::uint32_t from, std::uint32_t to) {
    for (std::uint32_t p = from; p <= to; ++p) Pos[At[p]] = p;
  }
};

/// Buckets of the items' ends on a square grid, with counts of the ends not yet taken
/// per cell, per row and per column, so that a search can pass over empty parts quickly.
class Grid {
 public:
  Grid(const Tour& tour, std::size_t targetCells) {
    double minX = std::numeric_limits<double>::infinity(), minY = minX;
    double maxX = -minX, maxY = -minX;
    for (std::size_t n = 1; n < tour.Y.size(); ++n) {
      minX = std::min({minX, tour.StartX[n], tour.EndX[n]});
      maxX = std::max({maxX, tour.StartX[n], tour.EndX[n]});
      minY = std::min(minY, tour.Y[n]);
      maxY = std::max(maxY, tour.Y[n]);
    }
    const double w = maxX - minX, h = maxY - minY;
    cell_ = std::sqrt(w * h / static_cast<double>(targetCells));
    if (!(cell_ > 0)) cell_ = std::max(w, h) / static_cast<double>(targetCells);
    if (!(cell_ > 0)) cell_ = 1;
    // No side of more than about four times the cells wanted: a picture of one thin row
    // would otherwise get a grid of millions of empty cells.
    cell_ = std::max({cell_, w / (4.0 * static_cast<double>(targetCells)), h / (4.0 * static_cast<double>(targetCells))});
    minX_ = minX;
    minY_ = minY;
    cols_ = static_cast<std::int32_t>(w / cell_) + 1;
    rows_ = static_cast<std::int32_t>(h / cell_) + 1;
    // Counting sort of the ends into their cells.
    const std::size_t cells = static_cast<std::size_t>(cols_) * static_cast<std::size_t>(rows_);
    first_.assign(cells + 1, 0);
    ForEachEnd(tour, [&](std::uint32_t, std::uint8_t, std::size_t c) { ++first_[c + 1]; });
    for (std::size_t c = 0; c < cells; ++c) first_[c + 1] += first_[c];
    node_.resize(first_[cells]);
    end_.resize(first_[cells]);
    std::vector<std::uint32_t> fill(first_.begin(), first_.end() - 1);
    ForEachEnd(tour, [&](std::uint32_t n, std::uint8_t e, std::size_t c) {
      node_[fill[c]] = n;
      end_[fill[c]] = e;
      ++fill[c];
    });
    cellLive_.resize(cells);
    for (std::size_t c = 0; c < cells; ++c) cellLive_[c] = first_[c + 1] - first_[c];
    rowLive_.assign(static_cast<std::size_t>(rows_), 0);
    colLive_.assign(static_cast<std::size_t>(cols_), 0);
    for (std::size_t c = 0; c < cells; ++c) {
      rowLive_[c / static_cast<std::size_t>(cols_)] += cellLive_[c];
      colLive_[c % static_cast<std::size_t>(cols_)] += cellLive_[c];
    }
  }

  std::int32_t Col(double x) const {
    return std::clamp(static_cast<std::int32_t>(std::floor((x - minX_) / cell_)), 0, cols_ - 1);
  }
  std::int32_t Row(double y) const {
    return std::clamp(static_cast<std::int32_t>(std::floor((y - minY_) / cell_)), 0, rows_ - 1);
  }

  /// Takes the ends of node `n` out of the counts of ends not yet taken.
  void Take(const Tour& tour, std::uint32_t n) {
    const auto take = [&](double x) {
      const std::int32_t i = Col(x), j = Row(tour.Y[n]);
      --cellLive_[static_cast<std::size_t>(j) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(i)];
      --rowLive_[static_cast<std::size_t>(j)];
      --colLive_[static_cast<std::size_t>(i)];
    };
    take(tour.StartX[n]);
    if (tour.EndX[n] != tour.StartX[n]) take(tour.EndX[n]);
  }

  /// Visits the ends in the cells around (x, y), ring by ring, as long as `bound()` (the
  /// cost to beat) may still be beaten by an end of the next ring. Cells with no end
  /// left are passed over when `liveOnly`.
  template <class Visit, class Bound>
  void Search(double x, double y, const TravelCost& cost, bool liveOnly, Visit visit, Bound bound) const {
    const std::int32_t ci = Col(x), cj = Row(y);
    const std::int32_t maxRing = std::max({ci, cols_ - 1 - ci, cj, rows_ - 1 - cj});
    const auto cellOf = [&](std::int32_t i, std::int32_t j) {
      const std::size_t c = static_cast<std::size_t>(j) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(i);
      if (liveOnly && cellLive_[c] == 0) return;
      for (std::uint32_t k = first_[c]; k < first_[c + 1]; ++k) visit(node_[k], end_[k]);
    };
    for (std::int32_t k = 0; k <= maxRing; ++k) {
      if (k >= 1 && cost.AtLeast(static_cast<double>(k - 1) * cell_) >= bound()) return;
      const std::int32_t i0 = std::max(ci - k, 0), i1 = std::min(ci + k, cols_ - 1);
      for (const std::int32_t j : {cj - k, cj + k}) {
        if (j < 0 || j >= rows_ || (liveOnly && rowLive_[static_cast<std::size_t>(j)] == 0)) continue;
        for (std::int32_t i = i0; i <= i1; ++i) cellOf(i, j);
        if (k == 0) break;
      }
      const std::int32_t j0 = std::max(cj - k + 1, 0), j1 = std::min(cj + k - 1, rows_ - 1);
      for (const std::int32_t i : {ci - k, ci + k}) {
        if (k == 0 || i < 0 || i >= cols_ || (liveOnly && colLive_[static_cast<std::size_t>(i)] == 0)) continue;
        for (std::int32_t j = j0; j <= j1; ++j) cellOf(i, j);
      }
    }
  }

 private:
  template <class F>
  void ForEachEnd(const Tour& tour, F f) const {
    for (std::uint32_t n = 1; n < tour.Y.size(); ++n) {
      const std::int32_t j = Row(tour.Y[n]);
      const auto at = [&](double x) {
        return static_cast<std::size_t>(j) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(Col(x));
      };
      f(n, 0, at(tour.StartX[n]));
      if (tour.EndX[n] != tour.StartX[n]) f(n, 1, at(tour.EndX[n]));
    }
  }

  double cell_ = 1, minX_ = 0, minY_ = 0;
  std::int32_t cols_ = 1, rows_ = 1;
  std::vector<std::uint32_t> first_, node_;
  std::vector<std::uint8_t> end_;
  std::vector<std::uint32_t> cellLive_, rowLive_, colLive_;
};

/// The search's bound in seconds and the progress it tells, looked at every few hundred
/// steps of its parts.
class Watch {
 public:
  Watch(const OrderBudget& budget, const OrderProgress& progress)
      : maxSeconds_(budget.MaxSeconds), progress_(progress), started_(std::chrono::steady_clock::now()) {}
  double Elapsed() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  }
  bool OutOfTime() const { return maxSeconds_ > 0 && Elapsed() > maxSeconds_; }
  /// The share of the bound in seconds used up (0 without one).
  double TimeShare() const { return maxSeconds_ > 0 ? Elapsed() / maxSeconds_ : 0; }
  void Tell(double share) const {
    if (progress_) progress_(std::clamp(share, 0.0, 1.0));
  }

 private:
  double maxSeconds_;
  const OrderProgress& progress_;
  std::chrono::steady_clock::time_point started_;
};

// The first tour takes this share of the progress, the improvement the rest.
constexpr double TourShare = 0.4;
// The watch is looked at after this many steps of the first tour or nodes of the improvement.
constexpr std::uint32_t WatchEvery = 256;

/// The nearest-neighbour tour: from the start, always on to the nearest end of an item
/// not yet machined, entering a stroke at that end. When the bound in seconds runs out,
/// the items not yet taken follow in their own order, each entered at the end nearer to
/// the tool; false then.
bool BuildNearestNeighbourTour(Tour& tour, Grid& grid, const TravelCost& cost, const Watch& watch) {
  const std::uint32_t nodes = static_cast<std::uint32_t>(tour.Y.size());
  std::vector<std::uint8_t> taken(nodes, 0);
  tour.At.assign(1, 0);
  tour.At.reserve(nodes);
  double x = tour.StartX[0], y = tour.Y[0];
  const auto take = [&](std::uint32_t n, std::uint8_t end) {
    taken[n] = 1;
    tour.Reversed[n] = end;
    tour.At.push_back(n);
    x = end ? tour.StartX[n] : tour.EndX[n];
    y = tour.Y[n];
  };
  bool whole = true;
  for (std::uint32_t step = 1; step < nodes; ++step) {
    if (step % WatchEvery == 0) {
      watch.Tell(TourShare * step / nodes);
      if (watch.OutOfTime()) {
        whole = false;
        break;
      }
    }
    double best = std::numeric_limits<double>::infinity();
    std::uint32_t bestNode = 0;
    std::uint8_t bestEnd = 0;
    grid.Search(
        x, y, cost, true,
        [&](std::uint32_t n, std::uint8_t e) {
          if (taken[n]) return;
          const double c = cost(x, y, e ? tour.EndX[n] : tour.StartX[n], tour.Y[n]);
          if (c < best || (c == best && (n < bestNode || (n == bestNode && e < bestEnd)))) {
            best = c;
            bestNode = n;
            bestEnd = e;
          }
        },
        [&] { return best; });
    grid.Take(tour, bestNode);
    take(bestNode, bestEnd);
  }
  if (!whole) {
    for (std::uint32_t n = 1; n < nodes; ++n) {
      if (taken[n]) continue;
      take(n, cost(x, y, tour.EndX[n], tour.Y[n]) < cost(x, y, tour.StartX[n], tour.Y[n]) ? 1 : 0);
    }
  }
  tour.Pos.resize(nodes);
  tour.Place(0, tour.Last());
  return whole;
}

/// The NeighbourCount nodes nearest to each node (from either of its ends to either of
/// theirs), nearest first, found the first time a node's list is asked for.
class Neighbours {
 public:
  Neighbours(const Tour& tour, const Grid& grid, const TravelCost& cost)
      : tour_(tour), grid_(grid), cost_(cost), lists_(tour.Y.size() * NeighbourCount, 0), known_(tour.Y.size(), 0) {}

  const std::uint32_t* Of(std::uint32_t n) {
    std::uint32_t* list = lists_.data() + static_cast<std::size_t>(n) * NeighbourCount;
    if (!known_[n]) {
      Find(n, list);
      known_[n] = 1;
    }
    return list;
  }

 private:
  void Find(std::uint32_t n, std::uint32_t* list) {
    // Sorted by cost, then node, with at most NeighbourCount entries; a cost lowered for a
    // node already listed is sorted in with the next node that comes (the search's bound
    // is the last entry's cost meanwhile).
    near_.clear();
    bool sorted = true;
    const auto consider = [&](double x, double y, std::uint32_t m, std::uint8_t e) {
      if (m == n) return;
      const double c = cost_(x, y, e ? tour_.EndX[m] : tour_.StartX[m], tour_.Y[m]);
      for (auto& [have, who] : near_) {
        if (who == m) {
          if (c < have) {
            have = c;
            sorted = false;
          }
          return;
        }
      }
      if (!sorted) {
        std::sort(near_.begin(), near_.end());
        sorted = true;
      }
      const std::pair<double, std::uint32_t> entry(c, m);
      if (near_.size() == NeighbourCount && !(entry < near_.back())) return;
      near_.insert(std::upper_bound(near_.begin(), near_.end(), entry), entry);
      if (near_.size() > NeighbourCount) near_.pop_back();
    };
    const auto bound = [&] {
      return near_.size() < NeighbourCount ? std::numeric_limits<double>::infinity() : near_.back().first;
    };
    for (const double x : {tour_.StartX[n], tour_.EndX[n]}) {
      grid_.Search(
          x, tour_.Y[n], cost_, false, [&](std::uint32_t m, std::uint8_t e) { consider(x, tour_.Y[n], m, e); }, bound);
      if (tour_.EndX[n] == tour_.StartX[n]) break;
    }
    if (!sorted) std::sort(near_.begin(), near_.end());
    for (std::size_t k = 0; k < NeighbourCount; ++k) list[k] = k < near_.size() ? near_[k].second : n;
  }

  const Tour& tour_;
  const Grid& grid_;
  const TravelCost& cost_;
  std::vector<std::uint32_t> lists_;
  std::vector<std::uint8_t> known_;
  std::vector<std::pair<double, std::uint32_t>> near_;
};

/// 2-opt and Or-opt moves, taken as soon as one gains, around the nodes of a queue.
class Improver {
 public:
  Improver(Tour& tour, const TravelCost& cost, Neighbours& neighbours)
      : tour_(tour), cost_(cost), neighbours_(neighbours), queued_(tour.Y.size(), 1) {
    for (std::uint32_t p = 0; p <= tour.Last(); ++p) queue_.push_back(tour.At[p]);
  }

  void Run(const OrderBudget& budget, const Watch& watch, OrderResult& result) {
    std::uint32_t untilWatch = WatchEvery;
    while (!queue_.empty() && steps_ < budget.WorkSteps) {
      const std::uint32_t n = queue_.front();
      queue_.pop_front();
      queued_[n] = 0;
      while (ImproveAround(n, budget.WorkSteps)) {
      }
      if (--untilWatch == 0) {
        untilWatch = WatchEvery;
        const double stepShare = static_cast<double>(steps_) / static_cast<double>(budget.WorkSteps);
        watch.Tell(TourShare + (1 - TourShare) * std::max(stepShare, watch.TimeShare()));
        if (watch.OutOfTime()) {
          result.CutByTime = true;
          break;
        }
      }
    }
    result.WorkStepsUsed = steps_;
  }

 private:
  double Edge(std::uint32_t from, std::uint32_t to) const {  // positions; from exit to entry
    return cost_(tour_.ExitX(from), tour_.YAt(from), tour_.EntryX(to), tour_.YAt(to));
  }
  double Cost(double x0, double y0, double x1, double y1) const { return cost_(x0, y0, x1, y1); }

  void Queue(std::uint32_t p) {
    if (p > tour_.Last()) return;
    const std::uint32_t n = tour_.At[p];
    if (!queued_[n]) {
      queued_[n] = 1;
      queue_.push_back(n);
    }
  }

  /// Gain of machining positions a..b (1 <= a <= b) in the reverse order, each reversed.
  double ReverseGain(std::uint32_t a, std::uint32_t b) const {
    const bool tail = b < tour_.Last();
    double before = Edge(a - 1, a), after = Cost(tour_.ExitX(a - 1), tour_.YAt(a - 1), tour_.ExitX(b), tour_.YAt(b));
    if (tail) {
      before += Edge(b, b + 1);
      after += Cost(tour_.EntryX(a), tour_.YAt(a), tour_.EntryX(b + 1), tour_.YAt(b + 1));
    }
    return before - after;
  }

  void Reverse(std::uint32_t a, std::uint32_t b) {
    std::reverse(tour_.At.begin() + a, tour_.At.begin() + b + 1);
    for (std::uint32_t p = a; p <= b; ++p) tour_.Reversed[tour_.At[p]] ^= 1;
    tour_.Place(a, b);
    for (const std::uint32_t p : {a - 1, a, b, b + 1}) Queue(p);
  }

  /// Gain of taking positions s..e out and machining them, turned round when `flip`,
  /// between positions q and q + 1 (q outside s - 1..e).
  double ShiftGain(std::uint32_t s, std::uint32_t e, std::uint32_t q, bool flip) const {
    const std::uint32_t last = tour_.Last();
    double before = Edge(s - 1, s);
    double after = 0;
    if (e < last) {
      before += Edge(e, e + 1);
      after += Edge(s - 1, e + 1);
    }
    const double inX = flip ? tour_.ExitX(e) : tour_.EntryX(s), inY = flip ? tour_.YAt(e) : tour_.YAt(s);
    const double outX = flip ? tour_.EntryX(s) : tour_.ExitX(e), outY = flip ? tour_.YAt(s) : tour_.YAt(e);
    after += Cost(tour_.ExitX(q), tour_.YAt(q), inX, inY);
    if (q < last) {
      before += Edge(q, q + 1);
      after += Cost(outX, outY, tour_.EntryX(q + 1), tour_.YAt(q + 1));
    }
    return before - after;
  }

  void Shift(std::uint32_t s, std::uint32_t e, std::uint32_t q, bool flip) {
    const std::uint32_t m = e - s + 1;
    std::uint32_t from, to, first;  // the positions that change, and where the stretch now starts
    if (q > e) {
      std::rotate(tour_.At.begin() + s, tour_.At.begin() + e + 1, tour_.At.begin() + q + 1);
      from = s, to = q, first = q + 1 - m;
    } else {
      std::rotate(tour_.At.begin() + q + 1, tour_.At.begin() + s, tour_.At.begin() + e + 1);
      from = q + 1, to = e, first = q + 1;
    }
    if (flip) {
      std::reverse(tour_.At.begin() + first, tour_.At.begin() + first + m);
      for (std::uint32_t p = first; p < first + m; ++p) tour_.Reversed[tour_.At[p]] ^= 1;
    }
    tour_.Place(from, to);
    for (const std::uint32_t p : {from - 1, from, to, to + 1, first - 1, first, first + m - 1, first + m}) Queue(p);
  }

  bool ImproveAround(std::uint32_t n, std::uint64_t limit) {
    const std::uint32_t last = tour_.Last();
    const std::uint32_t* near = neighbours_.Of(n);
    for (int k = 0; k < NeighbourCount; ++k) {
      const std::uint32_t v = near[k];
      if (v == n) break;
      if (steps_ >= limit) return false;
      const std::uint32_t p = tour_.Pos[n], q = tour_.Pos[v];
      // 2-opt: an edge between the exits (or the entries) of the two.
      const std::uint32_t lo = std::min(p, q), hi = std::max(p, q);
      const std::pair<std::uint32_t, std::uint32_t> reversals[] = {{lo + 1, hi}, {lo, hi - 1}};
      for (const auto& [a, b] : reversals) {
        if (a < 1 || a > b || b - a >= MaxShift) continue;
        ++steps_;
        if (ReverseGain(a, b) > MinGain) {
          Reverse(a, b);
          return true;
        }
      }
      // Or-opt: up to three moves from n's place, next to v, either way round.
      if (p == 0) continue;
      for (std::uint32_t m = 1; m <= 3 && p + m - 1 <= last; ++m) {
        const std::uint32_t s = p, e = p + m - 1;
        for (const std::uint32_t at : {q, q - 1}) {
          if (at > last || (at + 1 >= s && at <= e)) continue;  // q - 1 wraps for q = 0
          if ((at > e ? at - e : s - at) >= MaxShift) continue;
          for (const bool flip : {false, true}) {
            ++steps_;
            if (ShiftGain(s, e, at, flip) > MinGain) {
              Shift(s, e, at, flip);
              return true;
            }
          }
        }
      }
    }
    return false;
  }

  Tour& tour_;
  const TravelCost& cost_;
  Neighbours& neighbours_;
  std::deque<std::uint32_t> queue_;
  std::vector<std::uint8_t> queued_;
  std::uint64_t steps_ = 0;
};

}  // namespace

std::uint64_t WorkStepsForSeconds(double seconds) {
  constexpr double StepsPerSecond = 5'000'000;
  if (!(seconds > 0)) return 0;
  if (seconds >= 1e9) return std::numeric_limits<std::uint64_t>::max() / 2;
  return static_cast<std::uint64_t>(seconds * StepsPerSecond);
}

OrderResult FindShortOrder(std::span<const OrderItem> items, const AxisLimits& x, const AxisLimits& y,
                           double startX, double startY, const OrderBudget& budget,
                           const OrderProgress& progress) {
  const TravelCost cost{x, y};
  const Watch watch(budget, progress);
  OrderResult result;
  if (items.empty()) return result;
  Tour tour;
  const std::size_t nodes = items.size() + 1;
  tour.StartX.reserve(nodes);
  tour.EndX.reserve(nodes);
  tour.Y.reserve(nodes);
  tour.StartX.push_back(startX);
  tour.EndX.push_back(startX);
  tour.Y.push_back(startY);
  for (const OrderItem& item : items) {
    tour.StartX.push_back(item.StartX);
    tour.EndX.push_back(item.EndX);
    tour.Y.push_back(item.Y);
  }
  tour.Reversed.assign(nodes, 0);
  Grid grid(tour, std::max<std::size_t>(1, items.size() / 2));
  if (!BuildNearestNeighbourTour(tour, grid, cost, watch)) {
    result.CutByTime = true;
  } else if (budget.WorkSteps > 0 && items.size() > 1) {
    Neighbours neighbours(tour, grid, cost);
    Improver(tour, cost, neighbours).Run(budget, watch, result);
  }
  watch.Tell(1);
  result.Steps.reserve(items.size());
  for (std::uint32_t p = 1; p <= tour.Last(); ++p) {
    const std::uint32_t n = tour.At[p];
    result.Steps.push_back({n - 1, tour.Reversed[n] != 0});
  }
  result.TravelSeconds = OrderTravelSeconds(items, result.Steps, x, y, startX, startY);
  return result;
}

double OrderTravelSeconds(std::span<const OrderItem> items, std::span<const OrderStep> steps,
                          const AxisLimits& x, const AxisLimits& y, double startX, double startY) {
  const TravelCost cost{x, y};
  double total = 0, atX = startX, atY = startY;
  for (const OrderStep& step : steps) {
    const OrderItem& item = items[step.Item];
    const double in = step.Reversed ? item.EndX : item.StartX;
    total += cost(atX, atY, in, item.Y);
    atX = step.Reversed ? item.StartX : item.EndX;
    atY = item.Y;
  }
  return total;
}

}  // namespace pelk
