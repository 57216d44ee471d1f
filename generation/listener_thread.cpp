#include "generation/listener_thread.h"

#include <exception>

namespace pelk {

namespace {

// Moves and points in a batch before it is handed over: enough that a hand-over, which
// wakes the listener's thread, costs little beside telling them, few enough that the
// batches in flight stay small. Moves of their own take 48 bytes each in a batch, points
// a few: a batch holds fewer of those.
constexpr std::size_t BatchWeight = 1 << 16;
constexpr std::size_t BatchMoves = 1 << 13;
// Batches in flight: the one being filled, and those shipped and not yet told.
constexpr std::size_t BatchesInFlight = 4;

}  // namespace

ListenerThread::Part ListenerThread::PassPart(PartKind kind, bool leftToRight, double y, const double* columnX) {
  Part part;
  part.Kind = kind;
  part.LeftToRight = leftToRight;
  part.Y = y;
  part.ColumnX = columnX;
  return part;
}

void ListenerThread::Batch::Clear() {
  Moves.clear();
  Stretches.clear();
  Parts.clear();
  Weight = 0;
}

ListenerThread::ListenerThread(MoveListener& listener, bool beside) : listener_(listener) {
  if (!beside || helper_.Start(1, [this] { Loop(); }) == 0) return;
  free_.resize(BatchesInFlight - 1);
}

ListenerThread::~ListenerThread() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  helper_.Join();
}

void ListenerThread::Moves(const MachineMove* moves, std::size_t count) {
  if (!Beside()) {
    listener_.Moves(moves, count);
    return;
  }
  if (count == 0) return;
  // Moves after moves are one part.
  if (filling_.Parts.empty() || filling_.Parts.back().Kind != PartKind::Moves) {
    Part part;
    part.First = static_cast<std::uint32_t>(filling_.Moves.size());
    filling_.Parts.push_back(part);
  }
  filling_.Moves.insert(filling_.Moves.end(), moves, moves + count);
  filling_.Parts.back().Count += static_cast<std::uint32_t>(count);
  filling_.Weight += count;
  ShipIfFull();
}

void ListenerThread::Strokes(const StrokesAtY& strokes) {
  if (!Beside()) {
    listener_.Strokes(strokes);
    return;
  }
  Part part = PassPart(PartKind::Strokes, strokes.LeftToRight, strokes.Y, strokes.ColumnX);
  part.PreviousY = strokes.PreviousY;
  part.Shifted = static_cast<std::uint32_t>(strokes.Shifted);
  AddStretches(part, strokes.Stretches, strokes.Count, strokes.Count);
}

void ListenerThread::Points(const PointsAtY& points) {
  if (!Beside()) {
    listener_.Points(points);
    return;
  }
  Part part = PassPart(PartKind::Points, points.LeftToRight, points.Y, points.ColumnX);
  part.Time = points.Time;
  std::size_t weight = 0;
  for (std::size_t k = 0; k < points.Count; ++k) {
    weight += static_cast<std::size_t>(points.Stretches[2 * k + 1] - points.Stretches[2 * k]) + 1;
  }
  AddStretches(part, points.Stretches, points.Count, weight);
}

void ListenerThread::AddStretches(Part part, const std::uint16_t* stretches, std::size_t count, std::size_t weight) {
  if (count == 0) return;
  part.First = static_cast<std::uint32_t>(filling_.Stretches.size() / 2);
  part.Count = static_cast<std::uint32_t>(count);
  filling_.Stretches.insert(filling_.Stretches.end(), stretches, stretches + 2 * count);
  filling_.Parts.push_back(part);
  filling_.Weight += weight;
  ShipIfFull();
}

void ListenerThread::ShipIfFull() {
  if (filling_.Weight >= BatchWeight || filling_.Moves.size() >= BatchMoves) Ship();
}

void ListenerThread::Ship() {
  std::unique_lock lock(mutex_);
  helper_.RethrowFailure();
  if (helper_.Failed()) {  // a failure raised before: nothing more is told
    filling_.Clear();
    return;
  }
  if (filling_.Parts.empty()) return;
  queued_.push_back(std::move(filling_));
  changed_.notify_all();
  changed_.wait(lock, [this] { return !free_.empty() || helper_.Failed(); });
  helper_.RethrowFailure();
  if (free_.empty()) {
    filling_ = Batch{};
    return;
  }
  filling_ = std::move(free_.back());
  free_.pop_back();
  filling_.Clear();
}

void ListenerThread::Finish() {
  if (!Beside()) return;
  Ship();
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return (queued_.empty() && !telling_) || helper_.Failed(); });
  helper_.RethrowFailure();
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
        listener_.Strokes({stretches, part.Count, part.LeftToRight, part.Y, part.PreviousY, part.ColumnX, part.Shifted});
        break;
      case PartKind::Points:
        listener_.Points({stretches, part.Count, part.LeftToRight, part.Y, part.ColumnX, part.Time});
        break;
    }
  }
}

void ListenerThread::Loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !queued_.empty() || stop_; });
    if (stop_) return;
    Batch batch = std::move(queued_.front());
    queued_.pop_front();
    telling_ = true;
    lock.unlock();
    std::exception_ptr failure;
    try {
      Tell(batch);
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    telling_ = false;
    free_.push_back(std::move(batch));
    if (failure) {
      helper_.Fail(failure);
      queued_.clear();
    }
    changed_.notify_all();
    if (failure) return;
  }
}

}  // namespace pelk
