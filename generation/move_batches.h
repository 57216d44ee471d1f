#pragma once
// Moves formatted on threads of their own. The run puts its moves into batches in the
// order of the program; the threads make the text of each batch, and the batches go to
// the drain in the order they were queued, drained by whichever thread finds the next
// one made. The run's own thread is left with deciding what each move writes.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "generation/move_writer.h"
#include "generation/raster_scan.h"

namespace pelk {

struct MoveBatchOptions {
  int Threads = -1;                   // threads that format moves; -1: as the processors allow
  std::size_t BatchBytes = 1 << 19;   // a batch is queued once its moves may write this much
};

/// The processors this process may run on (fewer than the machine has when it is confined
/// to some of them); at least 1.
unsigned UsableProcessors();

/// The threads MoveBatchOptions::Threads asks for on this machine, for a picture of
/// `pictureBytes` bytes of pixels.
int FormatThreadsFor(int asked, std::uint64_t pictureBytes);

/// Moves at one Y: a single move, or a move to every column of stretches, or a move along
/// each of them; the first with its own plan and the others with the plan of a move at
/// the same Y. Half a cache line.
struct MoveJob {
  char YText[16];       // the text of the Y of the moves (YLength bytes of it)
  std::uint8_t YLength;
  std::uint8_t Plan;    // of the first move
  bool Single;          // one move to entry Begin; otherwise a move to every column of the stretches
  bool Joined;          // or rather a move along each stretch, a stroke where its X differ
  bool Reversed;        // the stretches and their columns right to left
  std::uint32_t Begin;  // a single move: its start's entry in the X table; otherwise its first stretch
  std::uint32_t End;    // a single move: its end's entry; otherwise after its last stretch
};

/// A stretch of columns, the first no greater than the last.
struct ColumnStretch {
  StretchColumn First, Last;
};

struct MoveBatch {
  std::vector<MoveJob> Jobs;
  std::unique_ptr<ColumnStretch[]> Stretches;  // left to right within each job
  std::size_t StretchCount = 0;
  std::size_t StretchCapacity = 0;
  /// The sequence number before the first move of the batch, as it is shown: the letter,
  /// then the digits from Sequence[SequenceFirst] to Sequence[SequenceEnd].
  char Sequence[96] = {};
  std::size_t SequenceFirst = 0;
  std::size_t SequenceEnd = 0;
  std::size_t Bound = 0;  // the most bytes the moves can write
  std::unique_ptr<char[]> Out;
  std::size_t Capacity = 0;  // of Out
  std::size_t Used = 0;      // bytes the moves wrote into Out
};

class MoveBatches {
 public:
  /// Makes the text of a batch into its Out and sets Used; called from the threads.
  using Format = std::function<void(MoveBatch&)>;
  using Drain = std::function<void(std::string_view)>;

  /// Starts up to `threads` threads (Threads() says how many started; none when no
  /// thread could be had).
  MoveBatches(Format format, Drain drain, int threads);
  /// Stops the threads; batches not yet drained are dropped (a run that ends early throws
  /// its program away).
  ~MoveBatches();
  MoveBatches(const MoveBatches&) = delete;
  MoveBatches& operator=(const MoveBatches&) = delete;

  std::size_t Threads() const { return threads_.size(); }

  /// The batch being filled, empty when it is new; waits for a place when every batch is
  /// in use. Throws what a format or a drain threw.
  MoveBatch& Current();
  /// Hands the current batch over to be formatted and drained; the next Current() is a
  /// new one. Throws what a format or a drain threw.
  void Queue();
  /// Queues the current batch if it has moves and returns when every batch queued has
  /// been drained. Throws what a format or a drain threw.
  void Finish();

 private:
  void Work();
  void RethrowFailure();

  Format format_;
  Drain drain_;
  std::vector<MoveBatch> batches_;  // batch n is batches_[n % size]
  std::vector<bool> formatted_;     // by place: the batch there is made and not yet drained

  std::mutex mutex_;
  std::condition_variable work_;    // a batch was queued, or stop
  std::condition_variable caller_;  // a batch was drained, or a failure
  std::size_t queued_ = 0;          // batches queued so far
  std::size_t nextFormat_ = 0;      // the first queued batch no thread took to format
  std::size_t nextDrain_ = 0;       // the first batch not yet drained
  bool current_ = false;            // the caller holds batch queued_
  enum class Waiting : std::uint8_t { No, ForPlace, ForAll };
  Waiting waiting_ = Waiting::No;   // what the caller waits for
  bool draining_ = false;           // a thread drains batch nextDrain_
  bool stop_ = false;
  std::exception_ptr failure_;
  std::vector<std::thread> threads_;
};

}  // namespace pelk
