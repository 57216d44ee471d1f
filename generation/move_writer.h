#pragma once
// The moving section prepared for a whole run, so that a move costs little more than the
// bytes it writes: the template lines are split into pieces once, the lines written for
// each combination of flags are worked out once, the texts of the variables that cannot
// change during the scan are formatted once, coordinates are formatted once per value,
// and the sequence number is counted in place. The program text is exactly what
// WriteMovingSection writes for the same moves.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/block_writer.h"
#include "postprocessor/format_settings.h"

namespace pelk {

/// What the placeholder of a coordinate slot with the given format shows after the value
/// was stored in the slot: FormatNumber of ParseNumber of FormatGeneral of the value, in
/// most cases without any of the three.
std::string FormatCoordinate(double value, const NumberFormat& format);

/// A coordinate's text as the placeholder of a slot shows it, made ahead of the move that
/// shows it (by the threads that read the picture, for the Y of each row).
struct ShownValue {
  double Value;
  bool Made;  // false: the value has no text (the move that shows it fails then)
  std::uint8_t Length;
  char Text[16];
};

/// FormatCoordinate of the value, cut to what a placeholder shows.
ShownValue MakeShownValue(double value, const NumberFormat& format) noexcept;

class MoveBatches;
struct MoveBatch;

class MoveWriter {
 public:
  /// Prepares the stored moving section with the current format settings, DwellOn and the
  /// picture's width. Full blocks of program text go to `drain`; with `writeBehind`
  /// from a thread of their own while the next block is made (see BlockWriter), and
  /// with `formatThreads` as well the text of the moves is made on that many threads, in
  /// batches of about `batchBytes` written in order (see MoveBatches); this writer then
  /// only decides what each move writes.
  MoveWriter(bool dwellOn, std::int32_t width, std::function<void(std::string_view)> drain,
             bool writeBehind = false, int formatThreads = 0, std::size_t batchBytes = 1 << 19);
  ~MoveWriter();
  MoveWriter(const MoveWriter&) = delete;
  MoveWriter& operator=(const MoveWriter&) = delete;

  /// The table of X values a run uses: a column's X, without or with the shift (2 x
  /// width entries). Each entry keeps its value and, once it was shown, its text, side by
  /// side, so a move finds both in one place.
  void SetX(std::size_t entry, double value) {
    x_[entry].Value = value;
    x_[entry].Made = false;
    xValues_[entry] = value;
  }
  /// The values alone lie side by side, so that looking one up brings few others near.
  double X(std::size_t entry) const { return xValues_[entry]; }
  /// Asks for an entry of the X table to be brought near, for a move written soon.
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

  /// What Write for the first column of a pass over `count` stretches (sameY, no stroke)
  /// and WriteStretches for the others write, when those moves can be made on the
  /// formatting threads: `rest` is then the moves after the first. Returns false, having
  /// written nothing, when they cannot.
  bool WritePass(const std::uint16_t* stretches, std::size_t count, bool leftToRight, double y, bool sameY,
                 std::size_t& rest);

  /// What Write writes for a move along each of `count` stretches in the order of the
  /// pass (the first with sameY, the others at the same Y; a stroke where the stretch's
  /// two X differ), without a shift, when those moves can be made on the formatting
  /// threads. Returns false, having written nothing, when they cannot.
  bool WriteJoinedPass(const std::uint16_t* stretches, std::size_t count, bool leftToRight, double y, bool sameY);

  /// Hands the text written so far to the drain and returns when the drain has it all.
  /// Throws what the drain threw.
  void Flush();

  /// Puts the texts of n, xa, ya and sl of the last move back into the job variables, as
  /// the straightforward writer leaves them. Also done by the destructor.
  void StoreVariables();

 private:
  enum class PieceKind : std::uint8_t { Text, Constant, Sequence, StartX, Y, LineEndX, LineEnd, Advance, AdvanceAndShow };
  struct Piece {
    PieceKind Kind;
    std::uint32_t Index;   // Text: offset in texts_; Constant: index in constants_
    std::uint32_t Length;  // Text: length
  };
  // What a move writes, step by step: a text, then one piece that is not text (or none).
  struct Step {
    std::uint32_t TextIndex;
    std::uint32_t TextLength;
    PieceKind Kind;  // Text: nothing follows the text
    std::uint32_t Index;
  };
  static std::vector<Step> StepsOf(const std::vector<Piece>& pieces);
  // A coordinate's or the sequence number's text as a move shows it (16 bytes of it can be
  // read).
  struct PieceText {
    const char* Text;
    std::size_t Length;
  };
  // Writes the steps from `step` to `end` to `out` and returns where they end; the pieces
  // that are not text come from `source` (Constant, Sequence, StartX, Y, LineEndX,
  // Advance), as the run or a formatting thread has them.
  template <class Source>
  static char* WriteSteps(const Step* step, const Step* end, const char* texts, char* out, Source& source);
  struct Constant {
    std::string Name;  // as written in the template
    std::optional<std::string> Text;
  };
  // A coordinate and, once it was shown, its text, in half a cache line. The X table
  // leaves its entries uninitialised until SetX: a wide picture has many of them.
  struct alignas(32) Coordinate : ShownValue {};

  const std::string& ConstantText(std::uint32_t index);
  const Coordinate& FindY(double value);
  const Coordinate& FindX(std::size_t entry, int slot);
  static void Show(Coordinate& entry, int slot);
  void AdvanceSequence();
  void Bake(int plan);
  void AdvanceSequenceFully();
  void ParseSequence();

  std::vector<Piece> pieces_[4];  // the pieces written, by sameY + 2 * strokeMove
  std::vector<Step> plans_[4];    // the same as steps
  std::size_t planBytes_[4] = {};  // the most bytes a plan can write
  bool baked_[4] = {};             // the plan's constants are part of its text pieces
  std::string texts_;
  std::vector<Constant> constants_;
  std::unique_ptr<Coordinate[]> x_;  // the X table
  std::unique_ptr<double[]> xValues_;  // its values
  Coordinate y_{};                   // the Y of the last move shown

  void Ship();
  void WriteMove(int plan, std::size_t startEntry, std::size_t endEntry, double y);

  // Moves made on the formatting threads.
  bool Batchable(int plan, double y, std::size_t moves);
  bool ReadyToBatch(std::size_t advances, double y);
  bool SafeX(std::size_t entry) const;
  bool StartBatches();
  void EnterBatches();
  void LeaveBatches();
  void WriteHere(int plan);
  MoveBatch& CurrentBatch();
  void QueueBatch();
  void QueueStretches(const std::uint16_t* stretches, std::size_t count, bool leftToRight, std::size_t moves);
  void QueuePass(const std::uint16_t* stretches, std::size_t count, bool leftToRight, int firstPlan, bool joined,
                 std::size_t bytes, std::size_t advances);
  void SyncSequence();
  void FormatBatch(MoveBatch& batch) const;
  const ShownValue& SharedX(std::size_t entry, const NumberFormat& format, ShownValue& own) const;

  std::function<void(std::string_view)> drain_;  // where blocks and batches go
  std::optional<BlockWriter> blocks_;
  char* block_ = nullptr;  // the block being filled
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;

  // The sequence number as it is shown: the letter, then the digits.
  std::string letter_;
  char shown_[72] = {};  // room for the longest text n can hold
  alignas(16) unsigned char shownBytes_[16] = {};  // the first 16 bytes of shown_, as they are written
  std::size_t digits_ = 0;  // digits after the letter
  bool sequenceParsed_ = false;
  bool normalized_ = false;  // the digits are the value's, without leading zeros
  bool fastStep_ = false;    // normalized, and a step of 1: counted in place
  std::size_t lastDigit_ = 0;
  std::size_t shownLength_ = 0;
  std::int64_t sequenceValue_ = 0;
  bool stepParsed_ = false;
  std::int64_t step_ = 0;

  bool moved_ = false;
  std::size_t lastStartEntry_ = 0, lastEndEntry_ = 0;
  double lastY_ = 0;
  bool stored_ = false;

  const std::size_t width_;
  int formatThreads_ = 0;            // 0: every move is written here
  std::size_t batchBytes_ = 0;
  std::size_t advances_[4] = {};     // advances of the sequence number by a baked plan
  long double xScale_ = 0;           // what the X slots' formats multiply a value by
  NumberFormat xFormats_[2];         // those formats (xa, sl), as the threads use them
  bool batching_ = false;            // the moves go into batches
  MoveBatch* batch_ = nullptr;       // the batch being filled
  // By X entry: a formatting thread makes the entry's text (Made is set once it is there).
  std::unique_ptr<std::atomic<bool>[]> claimed_;
  std::unique_ptr<MoveBatches> batches_;  // last: its threads stop before the rest goes
};

}  // namespace pelk
