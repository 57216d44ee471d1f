#include "generation/move_writer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "generation/formatting_threads.h"
#include "model/job_model.h"
#include "model/number_text.h"
#include "model/write_prefetch.h"
#include "postprocessor/format_settings.h"
#include "postprocessor/post_processor_file.h"

namespace pelk {
namespace {

// Blocks of about 1 MiB: the kernel takes a write() of 1 MiB into the page cache for less
// processor time than four of 256 KiB (the writing thread is then no longer the slower of
// the two), and the run wakes the writing thread a quarter as often. A block and its slack
// stay within 1 MiB, so that the two blocks that are written while the run fills a third
// take one large page of 2 MiB.
constexpr std::size_t BufferSize = (std::size_t{1} << 20) - 64;
constexpr std::size_t BlocksInUse = 3;
// How far ahead of the fill point its cache lines are asked for, for writing: a few moves.
constexpr std::size_t WriteAhead = 1024;

}  // namespace

MoveWriter::MoveWriter(const TemplateScope& scope, bool dwellOn, std::int32_t width,
                       std::function<void(std::string_view)> drain, bool writeBehind)
    : MoveWriter(scope, dwellOn, width, std::move(drain), BufferSize, writeBehind) {}

MoveWriter::MoveWriter(const TemplateScope& scope, bool dwellOn, std::int32_t width,
                       std::function<void(std::string_view)> drain, std::size_t blockBytes)
    : MoveWriter(scope, dwellOn, width, std::move(drain), blockBytes, false) {}

MoveWriter::MoveWriter(const TemplateScope& scope, bool dwellOn, std::int32_t width,
                       std::function<void(std::string_view)> drain, std::size_t blockBytes, bool writeBehind)
    : scope_(scope),
      plans_(scope, scope.Sections[Section::Moving], dwellOn),
      sequence_(scope.Format.SequenceLetter, scope.Variables.Get(Slot::N), scope.Format.SequenceStep),
      x_(new Coordinate[2 * static_cast<std::size_t>(std::max(width, 1))]),
      xValues_(new double[2 * static_cast<std::size_t>(std::max(width, 1))]),
      xValuesOwner_(xValues_),
      drain_(std::move(drain)),
      dwellOn_(dwellOn),
      width_(width) {
  static_assert(sizeof(Coordinate) == 32, "an X entry is half a cache line");
  capacity_ = std::max(blockBytes, 2 * plans_.MostBytesOfAny());
  blocks_.emplace([this](std::string_view bytes) { drain_(bytes); }, writeBehind, capacity_, MovePlans::Slack,
                  BlocksInUse);
  block_ = blocks_->Block();
}

MoveWriter::~MoveWriter() {
  formatting_.reset();  // its threads stop before the rest goes
  StoreVariables();
}

void MoveWriter::RestartSequence(std::string_view digits) {
  sequence_ = SequenceCounter(scope_.Format.SequenceLetter, digits, scope_.Format.SequenceStep);
}

bool MoveWriter::Formatted() {
  if (formattingThreads_ <= 0) return false;
  if (!formatting_) {
    // Started at the first move, when the X table is filled: the threads copy it.
    formatting_ = std::make_unique<FormattingThreads>(scope_, formattingOptions_, formattingThreads_, dwellOn_, width_,
                                                      xValues_.get(), xSet_, sequence_, drain_);
    if (!formatting_->Running()) {
      formatting_.reset();
      formattingThreads_ = 0;
      return false;
    }
  }
  return true;
}

void MoveWriter::StoreVariables() {
  if (stored_) return;
  stored_ = true;
  scope_.Variables.Set(Slot::N, sequence_.Digits());
  if (moved_) {
    scope_.Variables.Set(Slot::Xa, FormatGeneral(x_[lastStartEntry_].Value));
    scope_.Variables.Set(Slot::Ya, FormatGeneral(lastY_));
    scope_.Variables.Set(Slot::Sl, FormatGeneral(x_[lastEndEntry_].Value));
  }
}

void MoveWriter::Ship() {
  blocks_->Ship(used_);
  used_ = 0;
  block_ = blocks_->Block();
}

void MoveWriter::FinishFormatting() {
  if (formatting_) formatting_->Finish();
}

void MoveWriter::Flush() {
  FinishFormatting();
  const std::size_t used = used_;
  used_ = 0;
  blocks_->Finish(used);
  block_ = blocks_->Block();
}

const MoveWriter::Coordinate& MoveWriter::FindX(std::size_t index, int slot) {
  Coordinate& entry = x_[index];
  if (!entry.Made) {
    entry.Length = ShownText(entry.Value, scope_.Format.SlotFormats[slot], entry.Text);
    entry.Made = true;
  }
  return entry;
}

const MoveWriter::Coordinate& MoveWriter::FindY(double value) {
  // The same bits, so that -0 and 0 or two different values that are no number are told apart.
  std::uint64_t bits, shownBits;
  std::memcpy(&bits, &value, sizeof bits);
  std::memcpy(&shownBits, &y_.Value, sizeof shownBits);
  if (!y_.Made || shownBits != bits) {
    y_.Value = value;
    y_.Length = ShownText(value, scope_.Format.SlotFormats[Slot::Ya], y_.Text);
    y_.Made = true;
  }
  return y_;
}

inline bool MoveWriter::Shown(const Coordinate& y, double value) {
  return y.Made && std::bit_cast<std::uint64_t>(y.Value) == std::bit_cast<std::uint64_t>(value);
}

inline bool MoveWriter::Ready(MovePlan plan, const Coordinate& startX, const Coordinate& lineEndX, double y) const {
  if (!plans_.Prepared(plan)) return false;
  const MovePlans::Coordinates shows = plans_.Shows(plan);
  return (!shows.StartX || startX.Made) && (!shows.LineEndX || lineEndX.Made) && (!shows.Y || Shown(y_, y));
}

inline void MoveWriter::WritePrepared(MovePlan plan, const Coordinate& startX, const Coordinate& lineEndX,
                                      SequenceCounter::Local& sequence) {
  PrefetchForWrite(block_ + used_ + WriteAhead);
  used_ = static_cast<std::size_t>(plans_.WritePrepared(plan, block_ + used_, sequence, {startX.Text, startX.Length},
                                                        {y_.Text, y_.Length}, {lineEndX.Text, lineEndX.Length}) -
                                   block_);
}

inline void MoveWriter::WriteMove(MovePlan plan, std::size_t startEntry, std::size_t endEntry, double y) {
  if (used_ + plans_.MostBytes(plan) > capacity_) Ship();
  // The common move: a plan written before, coordinates shown before.
  if (Ready(plan, x_[startEntry], x_[endEntry], y)) {
    SequenceCounter::Local sequence(sequence_);
    WritePrepared(plan, x_[startEntry], x_[endEntry], sequence);
    return;
  }
  // Otherwise whatever is not made yet is made as the move shows it, and a value that
  // has no text fails where the straightforward expansion fails.
  // The pieces of a move: the constants made at their first use, the coordinates from the
  // tables, the sequence number counted here.
  struct Pieces {
    MoveWriter& Writer;
    std::size_t StartEntry, EndEntry;
    double YValue;
    const std::string& Constant(std::uint32_t index) { return Writer.plans_.ConstantText(index); }
    PieceText Sequence() const { return {Writer.sequence_.Shown(), Writer.sequence_.ShownLength()}; }
    PieceText StartX() { return Of(Writer.FindX(StartEntry, Slot::Xa)); }
    PieceText LineEndX() { return Of(Writer.FindX(EndEntry, Slot::Sl)); }
    PieceText Y() { return Of(Writer.FindY(YValue)); }
    // A failure ends the whole run, whose program is then never written.
    void Advance() { Writer.sequence_.Advance(); }
    static PieceText Of(const Coordinate& c) { return {c.Text, c.Length}; }
  };
  Pieces pieces{*this, startEntry, endEntry, y};
  used_ = static_cast<std::size_t>(plans_.Write(plan, block_ + used_, pieces) - block_);
  if (!plans_.Prepared(plan)) plans_.Prepare(plan);
}

void MoveWriter::Write(std::size_t startEntry, std::size_t endEntry, double y, bool sameY, bool strokeMove) {
  moved_ = true;
  lastStartEntry_ = startEntry;
  lastEndEntry_ = endEntry;
  lastY_ = y;
  const MovePlan plan = PlanOf(sameY, strokeMove);
  if (Formatted()) {
    FormattingThreads::Job job;
    job.What = FormattingThreads::Job::Kind::Single;
    job.Plan = plan;
    job.Start = startEntry;
    job.End = endEntry;
    job.Y = y;
    formatting_->Add(job, nullptr, 0, static_cast<std::int64_t>(plans_.Advances(plan)), plans_.MostBytes(plan));
    return;
  }
  WriteMove(plan, startEntry, endEntry, y);
}

MoveWriter::Strokes MoveWriter::WriteStrokes(const std::uint16_t* stretches, std::size_t count, bool leftToRight,
                                             double y, bool firstSameY, std::size_t shifted) {
  Strokes strokes;
  if (count == 0) return strokes;
  if (Formatted()) return QueueStrokes(stretches, count, leftToRight, y, firstSameY, shifted);
  // The number is counted in a local copy for the whole pass, as WriteStretches does, and
  // the text goes to a local end of the block. Which plans are prepared and find the
  // pass's Y shown stays the same until a move goes the long way; a move of a ready plan
  // then looks only at the X entries the plan shows.
  SequenceCounter::Local sequence(sequence_);
  const double* const xs = xValues_.get();
  const std::size_t most = plans_.MostBytesOfAny();
  bool ready[MovePlanCount];
  MovePlans::Coordinates shows[MovePlanCount];
  const auto check = [&] {
    for (std::size_t p = 0; p < MovePlanCount; ++p) {
      const auto plan = static_cast<MovePlan>(p);
      shows[p] = plans_.Shows(plan);
      ready[p] = plans_.Prepared(plan) && (!shows[p].Y || Shown(y_, y));
    }
  };
  check();
  char* out = block_ + used_;
  bool sameY = firstSameY;
  moved_ = true;
  lastY_ = y;
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t r = leftToRight ? k : count - 1 - k;
    const auto first = static_cast<std::size_t>(stretches[2 * r]);
    const auto last = static_cast<std::size_t>(stretches[2 * r + 1]);
    const std::size_t startEntry = leftToRight ? first : shifted + last;
    const std::size_t endEntry = leftToRight ? shifted + last : first;
    lastStartEntry_ = startEntry;
    lastEndEntry_ = endEntry;
    // An X that is no number differs from itself: such a move is a stroke.
    strokes.Last = xs[startEntry] != xs[endEntry];
    strokes.Any = strokes.Any || strokes.Last;
    const MovePlan plan = PlanOf(sameY, strokes.Last);
    const std::size_t p = static_cast<std::size_t>(plan);
    sameY = !std::isnan(y);  // the moves after the first start at this Y
    if (out + most > block_ + capacity_) {
      used_ = static_cast<std::size_t>(out - block_);
      Ship();
      out = block_ + used_;
    }
    if (ready[p] && (!shows[p].StartX || x_[startEntry].Made) && (!shows[p].LineEndX || x_[endEntry].Made)) {
      // An X the plan does not show is not looked up: y_ stands in for it.
      const Coordinate& startX = shows[p].StartX ? x_[startEntry] : y_;
      const Coordinate& lineEndX = shows[p].LineEndX ? x_[endEntry] : y_;
      PrefetchForWrite(out + WriteAhead);
      out = plans_.WritePrepared(plan, out, sequence, {startX.Text, startX.Length}, {y_.Text, y_.Length},
                                 {lineEndX.Text, lineEndX.Length});
      continue;
    }
    used_ = static_cast<std::size_t>(out - block_);
    sequence.Store();
    WriteMove(plan, startEntry, endEntry, y);
    sequence.Load();
    out = block_ + used_;
    check();
  }
  used_ = static_cast<std::size_t>(out - block_);
  return strokes;
}

std::size_t MoveWriter::WriteStretches(const std::uint16_t* stretches, std::size_t count, bool leftToRight,
                                       double y) {
  if (Formatted()) return QueueStretches(stretches, count, leftToRight, y);
  // The number is counted in a local copy for the whole pass; a move that cannot be
  // written from the prepared plan hands it back for the while. Whether the plan is
  // prepared and the pass's Y is shown stays the same for the moves of the pass until one
  // of them goes the long way; only a column's X may be new at any move.
  SequenceCounter::Local sequence(sequence_);
  bool planReady = false, showsX = false;
  const auto check = [&] {
    const MovePlans::Coordinates shows = plans_.Shows(MovePlan::SameY);
    planReady = plans_.Prepared(MovePlan::SameY) && (!shows.Y || Shown(y_, y));
    showsX = shows.StartX || shows.LineEndX;
  };
  check();
  // The text goes to a local end of the block, as in WriteStrokes: the stores of the text
  // then leave the writer's fields in registers.
  const std::size_t most = plans_.MostBytes(MovePlan::SameY);
  char* out = block_ + used_;
  char* last = block_ + capacity_ - most;  // where a move may start
  const auto writePoint = [&](std::size_t entry) {
    if (out > last) {
      used_ = static_cast<std::size_t>(out - block_);
      Ship();
      out = block_ + used_;
      last = block_ + capacity_ - most;
    }
    const Coordinate& x = x_[entry];
    if (planReady && (!showsX || x.Made)) {
      PrefetchForWrite(out + WriteAhead);
      out = plans_.WritePrepared(MovePlan::SameY, out, sequence, {x.Text, x.Length}, {y_.Text, y_.Length},
                                 {x.Text, x.Length});
    } else {
      used_ = static_cast<std::size_t>(out - block_);
      sequence.Store();
      WriteMove(MovePlan::SameY, entry, entry, y);
      sequence.Load();
      out = block_ + used_;
      last = block_ + capacity_ - most;
      check();
    }
  };
  // The columns of the stretches in the order of the pass; the very first is left out.
  std::size_t moves = 0;
  std::size_t entry = 0;
  bool skip = true;
  // The entries of a sparse row lie far apart in the table: those of a stretch a few
  // stretches on are prefetched.
  constexpr std::size_t Ahead = 4;
  for (std::size_t k = 0; k < count; ++k) {
    if (k + Ahead < count) {
      const std::size_t ahead = leftToRight ? k + Ahead : count - 1 - (k + Ahead);
      Prefetch(stretches[2 * ahead]);
    }
    const std::size_t r = leftToRight ? k : count - 1 - k;
    const auto first = static_cast<std::size_t>(stretches[2 * r]);
    const auto last = static_cast<std::size_t>(stretches[2 * r + 1]);
    if (leftToRight) {
      for (entry = first + (skip ? 1 : 0); entry <= last; ++entry) writePoint(entry);
      entry = last;
    } else {
      for (entry = last + 1 - (skip ? 1 : 0); entry-- > first;) writePoint(entry);
      entry = first;
    }
    moves += last - first + 1;
    skip = false;
  }
  used_ = static_cast<std::size_t>(out - block_);
  --moves;  // the first, written before
  if (moves > 0) {
    moved_ = true;
    lastY_ = y;
    lastStartEntry_ = lastEndEntry_ = entry;
  }
  return moves;
}

// The moves for the formatting threads: what the writing here would note and return,
// and how many advances of the number and bytes of text they make at most.
MoveWriter::Strokes MoveWriter::QueueStrokes(const std::uint16_t* stretches, std::size_t count, bool leftToRight,
                                             double y, bool firstSameY, std::size_t shifted) {
  Strokes strokes;
  const double* const xs = xValues_.get();
  std::int64_t advances = 0;
  std::size_t bytes = 0;
  bool sameY = firstSameY;
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t r = leftToRight ? k : count - 1 - k;
    const auto first = static_cast<std::size_t>(stretches[2 * r]);
    const auto last = static_cast<std::size_t>(stretches[2 * r + 1]);
    lastStartEntry_ = leftToRight ? first : shifted + last;
    lastEndEntry_ = leftToRight ? shifted + last : first;
    strokes.Last = xs[lastStartEntry_] != xs[lastEndEntry_];
    strokes.Any = strokes.Any || strokes.Last;
    const MovePlan plan = PlanOf(sameY, strokes.Last);
    advances += static_cast<std::int64_t>(plans_.Advances(plan));
    bytes += plans_.MostBytes(plan);
    sameY = !std::isnan(y);
  }
  moved_ = true;
  lastY_ = y;
  FormattingThreads::Job job;
  job.What = FormattingThreads::Job::Kind::Strokes;
  job.LeftToRight = leftToRight;
  job.FirstSameY = firstSameY;
  job.Shifted = shifted;
  job.Y = y;
  formatting_->Add(job, stretches, count, advances, bytes);
  return strokes;
}

std::size_t MoveWriter::QueueStretches(const std::uint16_t* stretches, std::size_t count, bool leftToRight,
                                       double y) {
  std::size_t moves = 0;
  for (std::size_t k = 0; k < count; ++k) moves += static_cast<std::size_t>(stretches[2 * k + 1] - stretches[2 * k]) + 1;
  if (count == 0 || --moves == 0) return 0;  // the first, written before
  moved_ = true;
  lastY_ = y;
  lastStartEntry_ = lastEndEntry_ = leftToRight ? stretches[2 * count - 1] : stretches[0];
  FormattingThreads::Job job;
  job.What = FormattingThreads::Job::Kind::Points;
  job.LeftToRight = leftToRight;
  job.Y = y;
  formatting_->Add(job, stretches, count, static_cast<std::int64_t>(moves * plans_.Advances(MovePlan::SameY)),
                   moves * plans_.MostBytes(MovePlan::SameY));
  return moves;
}

}  // namespace pelk
