#pragma once
// The text of a run's moves made on several threads. The run's thread still decides every
// move (its entries, its Y and its plan) and hands the moves over in batches, each with
// the sequence number before its first move, counted ahead from the advances of the
// moves before it. Each formatting thread has a MoveWriter of its own and makes the text
// of every batch it is given; a writing thread writes the texts to the file in the order
// of the batches. The text is the one MoveWriter writes for the same moves on one thread:
// every batch's moves go through the same Write, WriteStretches and WriteStrokes.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "generation/move_text.h"
#include "model/bounded_hand_over.h"
#include "postprocessor/sequence_counter.h"

namespace pelk {

class MoveWriter;

/// How the fast path makes its text. A seam for tests, which see one to four threads on
/// any machine; the program keeps the defaults.
struct FormattingOptions {
  int Threads = -1;                   // threads that make text; -1: as the processors allow
  std::size_t BatchBytes = 5 << 18;   // a batch is handed over once its moves may write this much
};

/// The formatting threads a run starts for a picture of `pictureBytes` bytes of pixels:
/// none below four usable processors (the run, the readers, the listener and the writer
/// keep the processors busy there) or for a small picture, and at most three.
int FormattingThreadsFor(int asked, std::uint64_t pictureBytes);

class FormattingThreads {
 public:
  /// A call of MoveWriter's Write (Single), WriteStretches (Points) or WriteStrokes.
  struct Job {
    enum class Kind : std::uint8_t { Single, Points, Strokes };
    Kind What = Kind::Single;
    MovePlan Plan = MovePlan::NewY;  // Single
    bool LeftToRight = true;
    bool FirstSameY = false;         // Strokes
    std::size_t Start = 0, End = 0;  // Single: the entries; otherwise the first and end pair in the batch
    std::size_t Shifted = 0;         // Strokes
    double Y = 0;
  };

  /// Starts up to `threads` formatting threads and the writing thread, in batches of
  /// `options`. Each formatting thread's writer is prepared with the run's `scope`
  /// (leaving its job variables alone), DwellOn and the picture's width, and takes the first
  /// `xCount` X values of the run's table before its first batch; `sequence` is the run's
  /// counter, advanced here batch by batch; the texts go to `drain`.
  FormattingThreads(const TemplateScope& scope, const FormattingOptions& options, int threads, bool dwellOn,
                    std::int32_t width, const double* xValues, std::size_t xCount, SequenceCounter& sequence,
                    std::function<void(std::string_view)> drain);
  /// Stops the threads; batches not yet written are dropped.
  ~FormattingThreads();
  FormattingThreads(const FormattingThreads&) = delete;
  FormattingThreads& operator=(const FormattingThreads&) = delete;

  /// Whether the threads run: when none could be had, the run makes its text itself.
  bool Running() const;

  /// Adds a job of `advances` advances of the sequence number and at most `bytes` bytes of
  /// text, with its `pairs` pairs of stretch columns (Points and Strokes). Throws what a
  /// formatting thread or the drain threw for a batch before.
  void Add(Job job, const std::uint16_t* stretches, std::size_t pairs, std::int64_t advances, std::size_t bytes);

  /// Hands over the last batch and returns when every batch is written. Throws the first
  /// failure, in the order of the batches, of their text or of their writing.
  void Finish();

 private:
  struct Batch {
    std::vector<Job> Jobs;
    std::vector<std::uint16_t> Stretches;
    std::string Sequence;      // the digits of n before the first move
    bool Unreachable = false;  // an earlier batch fails at its sequence number
  };
  struct Text {
    std::string Bytes;
    std::exception_ptr Error;
  };
  struct Producer;

  void Publish();
  void Produce(Producer& producer);
  void Write();
  void FailAll(std::exception_ptr failure);

  std::vector<std::unique_ptr<Producer>> producers_;
  SequenceCounter& sequence_;
  const std::size_t batchBytes_;
  const double* const xValues_;
  const std::size_t xCount_;
  std::function<void(std::string_view)> drain_;
  std::uint64_t batches_ = 0;  // batches handed over
  BoundedHandOver<Batch>::Claimed current_;
  std::size_t currentBytes_ = 0;
  bool unreachable_ = false;  // the sequence number of the batches from here on cannot be had
  bool finished_ = false;
  bool failed_ = false;  // a failure of the threads was raised here
};

}  // namespace pelk
