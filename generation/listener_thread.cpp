#include "generation/listener_thread.h"

#include <algorithm>
#include <exception>

namespace pelk {

namespace {

// Moves and points in a batch before it is handed over: enough that a hand-over, which
// wakes the listener's thread, costs little beside telling them, few enough that the
// batches in flight stay small. Moves of their own take 48 bytes each in a batch and the
// parts of passes 64, points a few: a batch holds fewer of those, so that a job of short
// passes (a sparse picture) touches little memory for its batches.
constexpr std::size_t BatchWeight = 1 << 16;
constexpr std::size_t BatchMoves = 1 << 11;
constexpr std::size_t BatchParts = 1 << 11;
// Batches in flight: the one being filled, and those shipped and not yet told.
constexpr std::size_t BatchesInFlight = 4;

}  // namespace

ListenerThread::Part ListenerThread::PassPart(PartKind kind, bool leftToRight, double y) {
  Part part;
  part.Kind = kind;
  part.LeftToRight = leftToRight;
  part.Y = y;
  return part;
}

void ListenerThread::Batch::Clear() {
  Moves.clear();
  Stretches.clear();
  Parts.clear();
  Owners.clear();
  Weight = 0;
}

ListenerThread::ListenerThread(MoveListener& listener, bool beside)
    : listener_(listener), batches_(BatchesInFlight) {
  beside_ = beside && batches_.Start(1, [this] { Loop(); }) > 0;
}

ListenerThread::~ListenerThread() { batches_.Stop(); }

ListenerThread::Batch& ListenerThread::Filling() {
  if (!filling_) {
    filling_ = batches_.Claim();  // throws what the listener threw, once
    if (!filling_) {
      // The listener failed before: nothing more is told.
      dropped_.Clear();
      return dropped_;
    }
    filling_.Item->Clear();
  }
  return *filling_.Item;
}

void ListenerThread::Moves(const MachineMove* moves, std::size_t count) {
  if (!Beside()) {
    listener_.Moves(moves, count);
    return;
  }
  if (count == 0) return;
  Batch& batch = Filling();
  // Moves after moves are one part.
  if (batch.Parts.empty() || batch.Parts.back().Kind != PartKind::Moves) {
    Part part;
    part.First = static_cast<std::uint32_t>(batch.Moves.size());
    batch.Parts.push_back(part);
  }
  batch.Moves.insert(batch.Moves.end(), moves, moves + count);
  batch.Parts.back().Count += static_cast<std::uint32_t>(count);
  batch.Weight += count;
  ShipIfFull();
}

void ListenerThread::Strokes(const StrokesAtY& strokes) {
  if (!Beside()) {
    listener_.Strokes(strokes);
    return;
  }
  if (strokes.Count == 0) return;
  Part part = PassPart(PartKind::Strokes, strokes.LeftToRight, strokes.Y);
  part.PreviousY = strokes.PreviousY;
  part.Shifted = static_cast<std::uint32_t>(strokes.Shifted);
  part.Timing = strokes.Timing;
  AddStretches(part, strokes.Stretches, strokes.Count, strokes.Count, strokes.ColumnX, strokes.ColumnXOwner,
               strokes.Shifted + strokes.Stretches[2 * strokes.Count - 1] + 1u);
}

void ListenerThread::Points(const PointsAtY& points) {
  if (!Beside()) {
    listener_.Points(points);
    return;
  }
  if (points.Count == 0) return;
  Part part = PassPart(PartKind::Points, points.LeftToRight, points.Y);
  part.Time = points.Time;
  std::size_t weight = 0;
  for (std::size_t k = 0; k < points.Count; ++k) {
    weight += static_cast<std::size_t>(points.Stretches[2 * k + 1] - points.Stretches[2 * k]) + 1;
  }
  AddStretches(part, points.Stretches, points.Count, weight, points.ColumnX, points.ColumnXOwner,
               points.Stretches[2 * points.Count - 1] + 1u);
}

void ListenerThread::AddStretches(Part part, const std::uint16_t* stretches, std::size_t count, std::size_t weight,
                                  const double* columnX, const std::shared_ptr<const double[]>* owner,
                                  std::size_t columns) {
  Batch& batch = Filling();
  // The batch keeps what the part points to: a share of its owner, or a copy of the
  // columns it reads.
  if (owner && *owner) {
    if (batch.Owners.empty() || batch.Owners.back() != *owner) batch.Owners.push_back(*owner);
    part.ColumnX = columnX;
  } else {
    std::shared_ptr<double[]> copy(new double[columns]);
    std::copy(columnX, columnX + columns, copy.get());
    part.ColumnX = copy.get();
    batch.Owners.push_back(std::move(copy));
  }
  part.First = static_cast<std::uint32_t>(batch.Stretches.size() / 2);
  part.Count = static_cast<std::uint32_t>(count);
  batch.Stretches.insert(batch.Stretches.end(), stretches, stretches + 2 * count);
  batch.Parts.push_back(part);
  batch.Weight += weight;
  ShipIfFull();
}

void ListenerThread::ShipIfFull() {
  if (!filling_) return;
  const Batch& batch = *filling_.Item;
  if (batch.Weight >= BatchWeight || batch.Moves.size() >= BatchMoves || batch.Parts.size() >= BatchParts) Ship();
}

void ListenerThread::Ship() {
  if (!filling_) return;
  batches_.Publish(filling_);
  filling_ = {};
}

void ListenerThread::Finish() {
  if (!Beside()) return;
  Ship();
  batches_.WaitAllUsed();  // throws what the listener threw, once
}

void ListenerThread::Tell(const Batch& batch) {
  for (const Part& part : batch.Parts) {
    // The stretches of a pass are the batch's copy.
    const std::uint16_t* const stretches = batch.Stretches.data() + 2 * std::size_t{part.First};
    switch (part.Kind) {
      case PartKind::Moves:
        listener_.Moves(batch.Moves.data() + part.First, part.Count);
        break;
      case PartKind::Strokes:
        listener_.Strokes({stretches, part.Count, part.LeftToRight, part.Y, part.PreviousY, part.ColumnX, part.Shifted,
                           nullptr, part.Timing});
        break;
      case PartKind::Points:
        listener_.Points({stretches, part.Count, part.LeftToRight, part.Y, part.ColumnX, part.Time, nullptr});
        break;
    }
  }
}

void ListenerThread::Loop() {
  for (std::uint64_t index = 0;; ++index) {
    const Batch* const batch = batches_.Take(index);
    if (!batch) return;  // stopped
    try {
      Tell(*batch);
    } catch (...) {
      batches_.Fail(std::current_exception());
      return;
    }
    batches_.Release(index);
  }
}

}  // namespace pelk
