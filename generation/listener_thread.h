#pragma once
// The moves of a run told to its listener from a thread of their own, so that what the
// listener does with them (the travel clock, a move list, a drawing) goes on beside the
// run instead of in its thread. The run hands the moves over in batches, in program
// order; the listener hears them in that order, all from the one thread, and has heard
// them all when Finish returns. A failure of the listener is raised again in the run's
// thread at its next hand-over, as the listener's own call would have raised it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/bounded_hand_over.h"
#include "moves/move_listener.h"

namespace pelk {

class ListenerThread : public MoveListener {
 public:
  /// With `beside`, starts the thread (when the system gives one); otherwise, or without
  /// one, every move is told to `listener` at once in the caller's thread. A batch keeps a
  /// share of the X values its StrokesAtY and PointsAtY point to (their ColumnXOwner), or
  /// a copy of them when they have no owner, and copies their stretches.
  ListenerThread(MoveListener& listener, bool beside);
  /// Stops the thread; moves not yet told are dropped (the run ended early).
  ~ListenerThread();
  ListenerThread(const ListenerThread&) = delete;
  ListenerThread& operator=(const ListenerThread&) = delete;

  void Move(const MachineMove& move) override { Moves(&move, 1); }
  void Moves(const MachineMove* moves, std::size_t count) override;
  void Strokes(const StrokesAtY& strokes) override;
  void Points(const PointsAtY& points) override;

  /// Returns when the listener has heard every move told so far; throws what it threw.
  void Finish();
  /// Whether the moves are told from a thread of their own.
  bool Beside() const { return beside_; }

 private:
  // A batch holds parts in program order: moves, or the strokes or points of a pass at
  // one Y, whose stretches are copied into the batch (a few bytes a move).
  enum class PartKind : std::uint8_t { Moves, Strokes, Points };
  // In one cache line: a batch's parts are written by the run's thread and read by the
  // listener's, each line crossing between them.
  struct alignas(64) Part {
    long double Time = 0;               // Points
    double Y = 0, PreviousY = 0;        // PreviousY: Strokes
    const double* ColumnX = nullptr;    // owned by one of the batch's Owners
    const TimeModel* Timing = nullptr;  // Strokes: the run's, which outlives the listener's thread
    std::uint32_t First = 0, Count = 0;  // moves, or stretches, of the batch
    std::uint32_t Shifted = 0;           // Strokes
    PartKind Kind = PartKind::Moves;
    bool LeftToRight = true;
  };
  struct Batch {
    std::vector<MachineMove> Moves;
    std::vector<std::uint16_t> Stretches;
    std::vector<Part> Parts;
    std::vector<std::shared_ptr<const double[]>> Owners;  // what the parts' ColumnX point into
    std::size_t Weight = 0;  // moves and points in it
    void Clear();
  };
  // The part of a pass at one Y, its stretches still to be added.
  static Part PassPart(PartKind kind, bool leftToRight, double y);
  void AddStretches(Part part, const std::uint16_t* stretches, std::size_t count, std::size_t weight,
                    const double* columnX, const std::shared_ptr<const double[]>* owner, std::size_t columns);
  Batch& Filling();
  void Tell(const Batch& batch);
  void ShipIfFull();
  void Ship();
  void Loop();

  MoveListener& listener_;
  bool beside_ = false;
  BoundedHandOver<Batch>::Claimed filling_;  // the batch being filled, once claimed
  Batch dropped_;                            // what is told after the listener failed
  BoundedHandOver<Batch> batches_;           // last: its thread stops before the rest goes
};

}  // namespace pelk
