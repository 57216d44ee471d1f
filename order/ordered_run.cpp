#include "order/ordered_run.h"

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "generation/grey_depth.h"
#include "generation/raster_scan.h"
#include "generation/row_stretches.h"
#include "generation/run_context.h"
#include "model/job_model.h"
#include "model/language_texts.h"
#include "model/number_text.h"
#include "order/shortest_order.h"
#include "travel/travel_time.h"

namespace pelk {

namespace {

// Every move the rows order makes, as a stretch of X from its smaller to its greater end
// at its Y, and the rows order itself: which move, machined from which end.
struct JobMoves {
  std::vector<OrderItem> Items;
  std::vector<OrderStep> RowsOrder;
  bool Finite = true;    // every coordinate is a finite number
  bool TooMany = false;  // more than MaxOrderItems moves
  std::vector<std::uint8_t> Darkness;  // of each move, for dots of depth from the grey
};

// Adds the move from column `first` to `last` of a pass at y, as the rows order makes it.
void AddMove(const RunState& scan, JobMoves& moves, std::int32_t first, std::int32_t last, double y, long double shift,
             bool leftToRight) {
  if (moves.Items.size() >= MaxOrderItems) {
    moves.TooMany = true;
    return;
  }
  const auto columnX = [&scan](std::int32_t column) {
    return static_cast<double>(static_cast<long double>(column) * scan.PitchX + scan.OffsetX);
  };
  const double lo = columnX(first);
  const double hi = static_cast<double>(columnX(last) + shift);
  if (!std::isfinite(lo) || !std::isfinite(hi) || !std::isfinite(y)) moves.Finite = false;
  moves.RowsOrder.push_back({static_cast<std::uint32_t>(moves.Items.size()), !leftToRight});
  moves.Items.push_back({lo, y, hi});
}

// Calls pass(row, offset, leftToRight) for every pass of the rows order, in order.
template <class Pass>
void ForEachPass(const RunContext& run, JobMoves& moves, const std::function<bool()>& nextRow,
                 const RunCallbacks& callbacks, Pass&& pass) {
  std::optional<long double> repeatOffset;
  bool leftToRight = run.Options.ScanMode != ScanDirection::RightToLeft;
  std::int64_t row = 0;
  while (!moves.TooMany && nextRow()) {
    pass(row, 0, leftToRight);
    if (run.Options.ScanMode == ScanDirection::Alternating) leftToRight = !leftToRight;
    if (run.Options.RowRepeatOn) {
      if (!repeatOffset) repeatOffset = ParseNumber(run.Params.RowRepeatText);
      pass(row, *repeatOffset, leftToRight);
    }
    ++row;
    if (callbacks.Progress) callbacks.Progress(row, run.Scan.Header.Height);
  }
}

// The moves of the run in the rows order, as the rows are scanned: the passes of a row
// (the repeated one in the other direction when the direction alternates), a move along
// each stretch when neighbours are joined, otherwise one to every machined pixel, the
// shift lengthening each at its end of greater X.
JobMoves GatherMoves(const RunContext& run, const ReadOnlyFile& picture, const std::string& pictureName,
                     const RunCallbacks& callbacks) {
  JobMoves moves;
  const long double shift = ParseNumber(run.Params.ShiftText);
  RowStretchReader rows(picture, run.Scan.Header, pictureName,
                        MachinedBitsOf(run.Scan.Header, run.Options.MachineWhite), run.Reading);
  const StretchColumn* stretches = nullptr;
  std::size_t count = 0;
  ForEachPass(run, moves, [&] { return rows.NextRow(stretches, count); }, callbacks,
              [&](std::int64_t row, long double offset, bool leftToRight) {
                const double y = PassY(run.Scan, row, offset);
                for (std::size_t k = 0; k < count && !moves.TooMany; ++k) {
                  const std::size_t r = leftToRight ? k : count - 1 - k;
                  const std::int32_t a = stretches[2 * r], b = stretches[2 * r + 1];
                  if (run.Options.JoinAdjacent) {
                    AddMove(run.Scan, moves, a, b, y, shift, leftToRight);
                    continue;
                  }
                  for (std::int32_t x = leftToRight ? a : b; leftToRight ? x <= b : x >= a; x += leftToRight ? 1 : -1) {
                    AddMove(run.Scan, moves, x, x, y, shift, leftToRight);
                  }
                }
              });
  return moves;
}

// The dots of depth from the grey in the rows order, each a point (lengthened by the
// shift), with its darkness.
JobMoves GatherDots(const RunContext& run, const GreyDepthPlan& plan, const RunCallbacks& callbacks) {
  JobMoves moves;
  const long double shift = ParseNumber(run.Params.ShiftText);
  const std::int32_t width = run.PictureWidth;
  std::int64_t next = 0;
  ForEachPass(run, moves, [&] { return next++ < run.Scan.Header.Height; }, callbacks,
              [&](std::int64_t row, long double offset, bool leftToRight) {
                const double y = PassY(run.Scan, row, offset);
                for (std::int32_t i = 0; i < width && !moves.TooMany; ++i) {
                  const std::int32_t x = leftToRight ? i : width - 1 - i;
                  const std::uint8_t darkness = plan.DarknessAt(x, row);
                  if (!plan.OfDarkness(darkness).Dot) continue;
                  AddMove(run.Scan, moves, x, x, y, shift, leftToRight);
                  if (!moves.TooMany) moves.Darkness.push_back(darkness);
                }
              });
  return moves;
}

// Tells the callbacks that the run's next step begins.
void Step(const RunCallbacks& callbacks, RunStep next) {
  if (callbacks.Step) callbacks.Step(next);
}

// Writes the moves in the shortest order found, `use(item)` called before each; false,
// having written nothing, as WriteMovesInShortestOrder says.
bool WriteInShortestOrder(RunContext& run, const OrderOptions& order, OrderOutcome& outcome, const TravelModel& travel,
                          const JobMoves& moves, ProgramText& out,
                          const std::function<void(std::uint32_t)>& use, const RunCallbacks& callbacks) {
  outcome.Moves = moves.Items.size();
  if (moves.TooMany) {
    outcome.Note = FormatText(Texts.MsgOrderTooManyMoves, {std::to_string(MaxOrderItems)});
    return false;
  }
  if (!moves.Finite) {
    outcome.Note = Texts.MsgOrderNotFinite;
    return false;
  }
  if (moves.Items.empty()) return false;  // nothing to order: the rows order writes the same
  // Both orders start where the rows order starts: at its first move.
  const OrderStep& first = moves.RowsOrder.front();
  const OrderItem& firstItem = moves.Items[first.Item];
  const double startX = first.Reversed ? firstItem.EndX : firstItem.StartX, startY = firstItem.Y;
  outcome.RowsTravel = OrderTravelSeconds(moves.Items, moves.RowsOrder, travel.X, travel.Y, startX, startY);
  // The steps decide the order, so that every machine that finishes them in time finds the
  // same one; the seconds bound the whole search, its first tour included, so that a large
  // job takes about the time asked for.
  const OrderBudget budget{WorkStepsForSeconds(order.BudgetSeconds), order.BudgetSeconds};
  Step(callbacks, RunStep::Ordering);
  constexpr std::int64_t OrderProgressSteps = 10'000;
  const OrderProgress orderProgress = [&callbacks](double share) {
    if (callbacks.Progress) callbacks.Progress(static_cast<std::int64_t>(share * OrderProgressSteps), OrderProgressSteps);
  };
  const OrderResult found = FindShortOrder(moves.Items, travel.X, travel.Y, startX, startY, budget, orderProgress);
  outcome.CutByTime = found.CutByTime;
  if (!(found.TravelSeconds < outcome.RowsTravel)) {
    outcome.OrderTravel = outcome.RowsTravel;
    outcome.Note = Texts.MsgOrderNotShorter;
    return false;
  }
  outcome.Reordered = true;
  outcome.OrderTravel = found.TravelSeconds;
  Step(callbacks, RunStep::Writing);
  const std::int64_t total = static_cast<std::int64_t>(found.Steps.size());
  std::int64_t written = 0;
  for (const OrderStep& move : found.Steps) {
    const OrderItem& item = moves.Items[move.Item];
    if (use) use(move.Item);
    if (move.Reversed) {
      EmitMove(run, item.EndX, item.Y, item.StartX, out);
    } else {
      EmitMove(run, item.StartX, item.Y, item.EndX, out);
    }
    if (++written % 1024 == 0 && callbacks.Progress) callbacks.Progress(written, total);
  }
  if (callbacks.Progress) callbacks.Progress(total, total);
  return true;
}

// Starts the record of a run in the shortest order; false when the travel cannot be timed.
bool StartOrder(const RunContext& run, OrderOutcome& outcome, TravelModel& travel) {
  outcome = {};
  outcome.Asked = true;
  travel = PrepareTravelModel(run.Params);
  const auto usable = [](const AxisLimits& axis) {
    return axis.Speed > 0 && axis.Accel > 0 && std::isfinite(axis.Speed) && std::isfinite(axis.Accel);
  };
  if (!usable(travel.X) || !usable(travel.Y)) {
    outcome.Note = Texts.MsgOrderNoTravelModel;
    return false;
  }
  return true;
}

}  // namespace

bool ShortestOrderWriter::WriteMoves(RunContext& run, const ReadOnlyFile& picture, const std::string& pictureName,
                                     ProgramText& out, const RunCallbacks& callbacks) {
  TravelModel travel;
  if (!StartOrder(run, outcome_, travel)) return false;
  Step(callbacks, RunStep::Gathering);
  return WriteInShortestOrder(run, options_, outcome_, travel, GatherMoves(run, picture, pictureName, callbacks), out,
                              {}, callbacks);
}

bool ShortestOrderWriter::WriteDots(RunContext& run, const GreyDepthPlan& plan, ProgramText& out,
                                    const RunCallbacks& callbacks) {
  TravelModel travel;
  if (!StartOrder(run, outcome_, travel)) return false;
  Step(callbacks, RunStep::Gathering);
  const JobMoves dots = GatherDots(run, plan, callbacks);
  return WriteInShortestOrder(run, options_, outcome_, travel, dots, out,
                              [&](std::uint32_t item) { plan.Use(run, dots.Darkness[item]); }, callbacks);
}

}  // namespace pelk
