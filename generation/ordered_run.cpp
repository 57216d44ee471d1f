#include "generation/ordered_run.h"

#include <cmath>
#include <optional>
#include <vector>

#include "generation/raster_scan.h"
#include "generation/row_stretches.h"
#include "model/job_model.h"
#include "model/language_texts.h"
#include "model/number_text.h"
#include "model/picture_state.h"
#include "order/shortest_order.h"
#include "travel/travel_time.h"

namespace pelk {

OrderOptions Ordering;
OrderOutcome LastOrder;

namespace {

// Every move the rows order makes, as a stretch of X from its smaller to its greater end
// at its Y, and the rows order itself: which move, machined from which end.
struct JobMoves {
  std::vector<OrderItem> Items;
  std::vector<OrderStep> RowsOrder;
  bool Finite = true;    // every coordinate is a finite number
  bool TooMany = false;  // more than MaxOrderItems moves
};

// The moves of the run in the rows order, as the rows are scanned: the passes of a row
// (the repeated one in the other direction when the direction alternates), a move along
// each stretch when neighbours are joined, otherwise one to every machined pixel, the
// shift lengthening each at its end of greater X.
JobMoves GatherMoves(const ReadOnlyFile& picture, const std::string& pictureName, const RunCallbacks& callbacks) {
  JobMoves moves;
  const long double shift = ParseNumber(Params.ShiftText);
  std::optional<long double> repeatOffset;
  RowStretchReader rows(picture, Run.Header, pictureName, MachinedBitsOf(Run.Header, Options.MachineWhite),
                        StretchOptions);
  const auto columnX = [](std::int32_t column) {
    return static_cast<double>(static_cast<long double>(column) * Run.PitchX + Run.OffsetX);
  };
  bool leftToRight = Options.ScanMode != ScanDirection::RightToLeft;
  const StretchColumn* stretches = nullptr;
  std::size_t count = 0;
  const auto pass = [&](std::int64_t row, long double offset) {
    const double y = PassY(row, offset);
    const auto add = [&](std::int32_t first, std::int32_t last) {
      if (moves.Items.size() >= MaxOrderItems) {
        moves.TooMany = true;
        return;
      }
      const double lo = columnX(first);
      const double hi = static_cast<double>(columnX(last) + shift);
      if (!std::isfinite(lo) || !std::isfinite(hi) || !std::isfinite(y)) moves.Finite = false;
      moves.RowsOrder.push_back({static_cast<std::uint32_t>(moves.Items.size()), !leftToRight});
      moves.Items.push_back({lo, y, hi});
    };
    for (std::size_t k = 0; k < count && !moves.TooMany; ++k) {
      const std::size_t r = leftToRight ? k : count - 1 - k;
      const std::int32_t a = stretches[2 * r], b = stretches[2 * r + 1];
      if (Options.JoinAdjacent) {
        add(a, b);
        continue;
      }
      for (std::int32_t x = leftToRight ? a : b; leftToRight ? x <= b : x >= a; x += leftToRight ? 1 : -1) add(x, x);
    }
  };
  std::int64_t row = 0;
  while (!moves.TooMany && rows.NextRow(stretches, count)) {
    pass(row, 0);
    if (Options.ScanMode == ScanDirection::Alternating) leftToRight = !leftToRight;
    if (Options.RowRepeatOn) {
      if (!repeatOffset) repeatOffset = ParseNumber(Params.RowRepeatText);
      pass(row, *repeatOffset);
    }
    ++row;
    if (callbacks.Progress) callbacks.Progress(row, Run.Header.Height);
  }
  return moves;
}

}  // namespace

bool WriteMovesInShortestOrder(const ReadOnlyFile& picture, const std::string& pictureName, ProgramText& out,
                               const RunCallbacks& callbacks) {
  LastOrder = {};
  LastOrder.Asked = true;
  const TravelModel travel = PrepareTravelModel();
  const auto usable = [](const AxisLimits& axis) {
    return axis.Speed > 0 && axis.Accel > 0 && std::isfinite(axis.Speed) && std::isfinite(axis.Accel);
  };
  if (!usable(travel.X) || !usable(travel.Y)) {
    LastOrder.Note = Texts.MsgOrderNoTravelModel;
    return false;
  }
  const auto step = [&callbacks](RunStep next) {
    if (callbacks.Step) callbacks.Step(next);
  };
  step(RunStep::Gathering);
  const JobMoves moves = GatherMoves(picture, pictureName, callbacks);
  LastOrder.Moves = moves.Items.size();
  if (moves.TooMany) {
    LastOrder.Note = FormatText(Texts.MsgOrderTooManyMoves, {std::to_string(MaxOrderItems)});
    return false;
  }
  if (!moves.Finite) {
    LastOrder.Note = Texts.MsgOrderNotFinite;
    return false;
  }
  if (moves.Items.empty()) return false;  // nothing to order: the rows order writes the same
  // Both orders start where the rows order starts: at its first move.
  const OrderStep& first = moves.RowsOrder.front();
  const OrderItem& firstItem = moves.Items[first.Item];
  const double startX = first.Reversed ? firstItem.EndX : firstItem.StartX, startY = firstItem.Y;
  LastOrder.RowsTravel = OrderTravelSeconds(moves.Items, moves.RowsOrder, travel.X, travel.Y, startX, startY);
  // The steps decide the order, so that every machine that finishes them in time finds the
  // same one; the seconds bound the whole search, its first tour included, so that a large
  // job takes about the time asked for.
  const OrderBudget budget{WorkStepsForSeconds(Ordering.BudgetSeconds), Ordering.BudgetSeconds};
  step(RunStep::Ordering);
  constexpr std::int64_t OrderProgressSteps = 10'000;
  const OrderProgress orderProgress = [&callbacks](double share) {
    if (callbacks.Progress) callbacks.Progress(static_cast<std::int64_t>(share * OrderProgressSteps), OrderProgressSteps);
  };
  const OrderResult found = FindShortOrder(moves.Items, travel.X, travel.Y, startX, startY, budget, orderProgress);
  LastOrder.CutByTime = found.CutByTime;
  if (!(found.TravelSeconds < LastOrder.RowsTravel)) {
    LastOrder.OrderTravel = LastOrder.RowsTravel;
    LastOrder.Note = Texts.MsgOrderNotShorter;
    return false;
  }
  LastOrder.Reordered = true;
  LastOrder.OrderTravel = found.TravelSeconds;
  step(RunStep::Writing);
  const std::int64_t total = static_cast<std::int64_t>(found.Steps.size());
  std::int64_t written = 0;
  for (const OrderStep& move : found.Steps) {
    const OrderItem& item = moves.Items[move.Item];
    if (move.Reversed) {
      EmitMove(item.EndX, item.Y, item.StartX, out);
    } else {
      EmitMove(item.StartX, item.Y, item.EndX, out);
    }
    if (++written % 1024 == 0 && callbacks.Progress) callbacks.Progress(written, total);
  }
  if (callbacks.Progress) callbacks.Progress(total, total);
  return true;
}

}  // namespace pelk
