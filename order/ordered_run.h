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

/// The order the next run uses, set with UseOrder. pelk-gen and the window set it; it is
/// no part of the settings files.
extern OrderOptions Ordering;

/// Makes `options` the order of the next runs: Ordering, and the run's writer of another
/// order (OtherOrder).
void UseOrder(const OrderOptions& options);

/// What the last run in the shortest order did.
struct OrderOutcome {
  bool Asked = false;       // the run was asked for the shortest order
  bool Reordered = false;   // and wrote its moves in it
  std::string Note;         // why the rows order was kept, as a text to show
  std::size_t Moves = 0;
  double RowsTravel = 0;    // seconds of travel (unscaled) of the rows order
  double OrderTravel = 0;   // and of the order written
  bool CutByTime = false;   // the bound in seconds ended the optimiser's work early
};
extern OrderOutcome LastOrder;

/// Writes the moving sections of the run in the shortest order found, after the header
/// section (GenerateProgram's steps before the rows are scanned are done). Returns false,
/// having written nothing, when the rows order is to be written instead: the order found
/// is not shorter, the travel cannot be timed (a rapid speed or acceleration not above
/// zero), a coordinate is no finite number, or the job has more moves than an order can
/// be found for; LastOrder.Note then says why.
bool WriteMovesInShortestOrder(const ReadOnlyFile& picture, const std::string& pictureName, ProgramText& out,
                               const RunCallbacks& callbacks);

/// The same for the dots of depth from the grey: every dot the rows order would make, each
/// written with its own depth.
bool WriteDotsInShortestOrder(const GreyDepthPlan& plan, ProgramText& out, const RunCallbacks& callbacks);

}  // namespace pelk
