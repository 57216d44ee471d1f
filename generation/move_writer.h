#pragma once
// The moving section written for every move of a run, so that a move costs little more
// than the bytes it writes: the section is prepared once (MovePlans), coordinates are
// formatted once per value and kept beside the value, and the sequence number is counted
// in place (SequenceCounter). The program text is exactly what WriteMovingSection writes
// for the same moves. Full blocks of text go to a drain, with writing behind from a thread
// of BlockWriter's own.
//
// Every move of the fast path passes through Write or WriteStretches, in the order of the
// program: the one place where a move's entries, Y and plan are all known.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "generation/coordinate_text.h"
#include "generation/formatting_threads.h"
#include "generation/move_text.h"
#include "model/block_writer.h"
#include "postprocessor/sequence_counter.h"

namespace pelk {

class FormattingThreads;

class MoveWriter {
 public:
  /// Prepares the moving section of `scope` with its format settings, DwellOn and the
  /// picture's width; the sequence number goes on from the job variable n of `scope`, and
  /// the texts of the last move go back there (StoreVariables). Full blocks of program
  /// text go to `drain`; with `writeBehind` from a thread of their own while the next
  /// block is made (see BlockWriter).
  MoveWriter(const TemplateScope& scope, bool dwellOn, std::int32_t width, std::function<void(std::string_view)> drain,
             bool writeBehind = false);
  /// The same with blocks of about `blockBytes` bytes, written where they are filled.
  MoveWriter(const TemplateScope& scope, bool dwellOn, std::int32_t width, std::function<void(std::string_view)> drain,
             std::size_t blockBytes);
  ~MoveWriter();
  MoveWriter(const MoveWriter&) = delete;
  MoveWriter& operator=(const MoveWriter&) = delete;

  /// The table of X values a run uses: a column's X, without or with the shift (2 x
  /// width entries). Each entry keeps its value and, once it was shown, its text, side by
  /// side, so a move finds both in one place.
  void SetX(std::size_t entry, double value) {
    if (entry >= xSet_) xSet_ = entry + 1;
    x_[entry].Value = value;
    x_[entry].Made = false;
    xValues_[entry] = value;
  }
  /// The values alone lie side by side, so that looking one up prefetches few others.
  double X(std::size_t entry) const { return xValues_[entry]; }
  const double* XValues() const { return xValues_.get(); }
  /// What owns the values, for whoever keeps moves that point to them past the writer
  /// (and takes a share of it then).
  const std::shared_ptr<const double[]>* XValuesOwner() const { return &xValuesOwner_; }
  /// Prefetches an entry of the X table, for a move written soon.
  void Prefetch(std::size_t entry) const {
#if defined(__GNUC__)
    __builtin_prefetch(&x_[entry]);
#else
    (void)entry;
#endif
  }

  /// Takes the text of a Y made ahead, so that the next move to that Y need not make it.
  void OfferY(const ShownValue& y) {
    if (y.Made) static_cast<ShownValue&>(y_) = y;
  }

  /// Writes the moving section for one move: xa = X(startEntry), ya = y,
  /// sl = X(endEntry).
  void Write(std::size_t startEntry, std::size_t endEntry, double y, bool sameY, bool strokeMove);

  /// Writes a move to every column of `count` stretches of columns (pairs of first and
  /// last column, left to right), taken left to right or right to left, but for the
  /// first of them: moves to single points at the same Y as the move before, what Write
  /// writes for them with sameY and no stroke. Returns how many it wrote.
  std::size_t WriteStretches(const std::uint16_t* stretches, std::size_t count, bool leftToRight, double y);

  /// Writes a move along each of `count` stretches of columns, taken left to right or
  /// right to left: what Write writes for them, one after the other. A stretch's moves
  /// start at the entry of its first column in the pass's direction and end at the other
  /// one's, which is `shifted` entries on (the shifted half of the table) at the end of
  /// greater X. The first move keeps to the Y of the move before when `firstSameY`, every
  /// other one when y is a number (a Y that is no number differs from itself).
  /// Returns whether any of the moves, and whether the last one, was a stroke.
  struct Strokes {
    bool Any = false, Last = false;
  };
  Strokes WriteStrokes(const std::uint16_t* stretches, std::size_t count, bool leftToRight, double y, bool firstSameY,
                       std::size_t shifted);

  /// From the next move on, the text is made by up to `threads` formatting threads (see
  /// FormattingThreads) and written to the drain from a thread of their own; this writer
  /// then only decides the moves and counts the sequence number ahead. None: made here.
  void FormatOnThreads(const FormattingOptions& options, int threads) {
    formattingOptions_ = options;
    formattingThreads_ = threads;
  }

  /// The sequence number as if the moves before had shown `digits` last: for a writer
  /// that makes the text of moves whose number before was counted elsewhere.
  void RestartSequence(std::string_view digits);
  /// The destructor leaves the job variables as they are: for a writer of a share of
  /// the moves.
  void LeaveVariables() { stored_ = true; }

  /// Returns when the formatting threads have written the text of every move so far;
  /// throws the first failure of that text. Nothing without the threads.
  void FinishFormatting();

  /// Hands the text written so far to the drain and returns when the drain has it all.
  /// Throws what the drain threw.
  void Flush();

  /// Puts the texts of n, xa, ya and sl of the last move back into the job variables, as
  /// the straightforward writer leaves them. Also done by the destructor.
  void StoreVariables();

 private:
  MoveWriter(const TemplateScope& scope, bool dwellOn, std::int32_t width, std::function<void(std::string_view)> drain,
             std::size_t blockBytes, bool writeBehind);

  // A coordinate and, once it was shown, its text, in half a cache line. The X table
  // leaves its entries uninitialised until SetX: a wide picture has many of them.
  struct alignas(32) Coordinate : ShownValue {};

  const Coordinate& FindY(double value);
  // Whether y holds the text of the value (the same bits).
  static bool Shown(const Coordinate& y, double value);
  // Whether a move of the plan can be written from the prepared plan: the plan was
  // written before, and every coordinate it shows was shown before.
  bool Ready(MovePlan plan, const Coordinate& startX, const Coordinate& lineEndX, double y) const;
  void WritePrepared(MovePlan plan, const Coordinate& startX, const Coordinate& lineEndX,
                     SequenceCounter::Local& sequence);
  const Coordinate& FindX(std::size_t entry, int slot);
  void Ship();
  void WriteMove(MovePlan plan, std::size_t startEntry, std::size_t endEntry, double y);
  // Whether the moves go to the formatting threads; starts them at the first move.
  bool Formatted();
  Strokes QueueStrokes(const std::uint16_t* stretches, std::size_t count, bool leftToRight, double y, bool firstSameY,
                       std::size_t shifted);
  std::size_t QueueStretches(const std::uint16_t* stretches, std::size_t count, bool leftToRight, double y);

  TemplateScope scope_;
  MovePlans plans_;
  SequenceCounter sequence_;
  std::unique_ptr<Coordinate[]> x_;    // the X table
  std::shared_ptr<double[]> xValues_;  // its values
  std::shared_ptr<const double[]> xValuesOwner_;  // the same, as the listeners take them
  Coordinate y_{};                     // the Y of the last move shown

  std::function<void(std::string_view)> drain_;
  std::optional<BlockWriter> blocks_;
  char* block_ = nullptr;  // the block being filled
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;

  bool moved_ = false;
  std::size_t lastStartEntry_ = 0, lastEndEntry_ = 0;
  double lastY_ = 0;
  bool stored_ = false;

  const bool dwellOn_;
  const std::int32_t width_;
  std::size_t xSet_ = 0;  // entries of the X table set so far
  int formattingThreads_ = 0;
  FormattingOptions formattingOptions_;
  std::unique_ptr<FormattingThreads> formatting_;
};

}  // namespace pelk
