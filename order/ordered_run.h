#pragma once
// The moves of a run in the order of least travel instead of row by row: every move the
// rows order would make is gathered from the picture, ordered by the optimiser
// (order/shortest_order.h) and written through the same moving section.

#include <cstddef>
#include <string>

#include "generation/generation_run.h"

namespace pelk {

struct ProgramText;
class ReadOnlyFile;
class GreyDepthPlan;

enum class MoveOrder { Rows, Shortest };

struct OrderOptions {
  MoveOrder Order = MoveOrder::Rows;  // Rows: the program is the rows order's, byte for byte
  double BudgetSeconds = 2;           // the optimiser's budget (see WorkStepsForSeconds)
};

/// What a run in the shortest order did.
struct OrderOutcome {
  bool Asked = false;       // the run was asked for the shortest order
  bool Reordered = false;   // and wrote its moves in it
  std::string Note;         // why the rows order was kept, as a text to show
  std::size_t Moves = 0;
  double RowsTravel = 0;    // seconds of travel (unscaled) of the rows order
  double OrderTravel = 0;   // and of the order written
  bool CutByTime = false;   // the bound in seconds ended the optimiser's work early
};
/// The writer of a run asked for the shortest order (the run's Order); what it did is its
/// Outcome, which the job's result carries.
class ShortestOrderWriter : public OrderWriter {
 public:
  /// An order of `options` (the job's; no part of the settings files).
  explicit ShortestOrderWriter(const OrderOptions& options) : options_(options) {}

  /// Writes the moving sections of the run in the shortest order found, after the header
  /// section (GenerateProgram's steps before the rows are scanned are done). Returns
  /// false, having written nothing, when the rows order is to be written instead: the
  /// order found is not shorter, the travel cannot be timed (a rapid speed or acceleration
  /// not above zero), a coordinate is no finite number, or the job has more moves than an
  /// order can be found for; the Outcome's Note then says why.
  bool WriteMoves(RunContext& run, const ReadOnlyFile& picture, const std::string& pictureName, ProgramText& out,
                  const RunCallbacks& callbacks) override;
  /// The same for the dots of depth from the grey: every dot the rows order would make,
  /// each written with its own depth.
  bool WriteDots(RunContext& run, const GreyDepthPlan& plan, ProgramText& out, const RunCallbacks& callbacks) override;

  const OrderOutcome& Outcome() const { return outcome_; }

 private:
  OrderOptions options_;
  OrderOutcome outcome_;
};

}  // namespace pelk
