#include "generation/move_writer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include "generation/move_batches.h"
#include "model/errors.h"
#include "model/job_model.h"
#include "model/number_text.h"
#include "postprocessor/format_settings.h"
#include "postprocessor/post_processor_file.h"
#include "postprocessor/template_expansion.h"

namespace pelk {
namespace {

constexpr std::size_t BufferSize = 1 << 18;
constexpr std::size_t Slack = 32;  // bytes that may be copied past a text's end
constexpr std::size_t ShownSlack = 16;  // the same for a coordinate or the sequence number

}  // namespace

namespace {

// FormatCoordinate without a detour through the job variable's text, into `text`
// (GeneralLayoutLimit bytes): its length, or 0 when the value takes the detour.
std::size_t ShortCoordinate(double value, const NumberFormat& format, char* text) {
  // The shortest digits that read back as the value. With at most 15 of them they are the
  // value's general format, which is read back as the extended number nearest them; when
  // they have no more decimals than the format keeps, that number scaled by 10^(x + d) is
  // a whole number N (below 10^15) but for a relative error of a few 2^-64, so it rounds
  // to N, and N / 10^d is shown: the same digits, the first of them 10^x times further up.
  // An infinity or no number has no digits: only the general format's reading refuses it.
  ShortestDecimal shortest;
  if (!ShortestDigits(value, shortest)) return 0;
  const int count = shortest.Count;
  const int scale = shortest.Exponent - (count - 1) + format.ScaleExponent + format.Decimals;
  if (count > 15 || scale < 0 || count + scale > 15) return 0;
  if (shortest.Digits[0] == '0') {
    text[0] = '0';  // zero, of either sign
    return 1;
  }
  return LayoutGeneralDigits(shortest.Digits, count, shortest.Exponent + format.ScaleExponent, shortest.Negative,
                             text);
}

}  // namespace

std::string FormatCoordinate(double value, const NumberFormat& format) {
  char text[GeneralLayoutLimit];
  if (const std::size_t length = ShortCoordinate(value, format, text)) return std::string(text, length);
  // Otherwise as the job variable holds it: the general format of the value, read back
  // and printed in the slot's number format.
  return FormatNumber(format.ScaleExponent, format.Decimals, ParseNumber(FormatGeneral(value)));
}

MoveWriter::MoveWriter(bool dwellOn, std::int32_t width, std::function<void(std::string_view)> drain,
                       bool writeBehind, int formatThreads, std::size_t batchBytes)
    : x_(new Coordinate[2 * static_cast<std::size_t>(std::max(width, 1))]),
      xValues_(new double[2 * static_cast<std::size_t>(std::max(width, 1))]),
      drain_(std::move(drain)),
      width_(static_cast<std::size_t>(std::max(width, 0))),
      formatThreads_(writeBehind ? std::max(formatThreads, 0) : 0),
      batchBytes_(std::max<std::size_t>(batchBytes, 1)) {
  static_assert(sizeof(Coordinate) == 32, "an X entry is half a cache line");
  const std::vector<std::string>& section = Sections[Section::Moving];
  // Every line's pieces, with the line end and the advance of the sequence number.
  std::vector<std::vector<Piece>> lines(section.size());
  std::vector<std::size_t> lineBytes(section.size());
  for (std::size_t i = 0; i + 1 < section.size(); ++i) {
    bool usesSequence = false;
    for (const TemplatePart& part : SplitTemplateLine(section[i])) {
      if (!part.Placeholder) {
        lines[i].push_back({PieceKind::Text, static_cast<std::uint32_t>(texts_.size()),
                            static_cast<std::uint32_t>(part.Text.size())});
        texts_.append(part.Text);
        lineBytes[i] += part.Text.size();
        continue;
      }
      lineBytes[i] += PlaceholderLimit;
      switch (SlotOfName(part.Text)) {
        case Slot::N:
          lines[i].push_back({PieceKind::Sequence, 0, 0});
          usesSequence = true;
          break;
        case Slot::Xa: lines[i].push_back({PieceKind::StartX, 0, 0}); break;
        case Slot::Ya: lines[i].push_back({PieceKind::Y, 0, 0}); break;
        case Slot::Sl: lines[i].push_back({PieceKind::LineEndX, 0, 0}); break;
        default:
          // Nothing else changes during the scan: its text is made once, at its first use.
          lines[i].push_back({PieceKind::Constant, static_cast<std::uint32_t>(constants_.size()), 0});
          constants_.push_back({std::string(part.Text), std::nullopt});
      }
    }
    lines[i].push_back({PieceKind::LineEnd, 0, 0});
    lineBytes[i] += 2;
    if (usesSequence) lines[i].push_back({PieceKind::Advance, 0, 0});
  }
  std::size_t largest = 0;
  for (int sameY = 0; sameY < 2; ++sameY) {
    for (int stroke = 0; stroke < 2; ++stroke) {
      const int plan = sameY + 2 * stroke;
      for (std::size_t line : WrittenLines(section, sameY, stroke, dwellOn)) {
        pieces_[plan].insert(pieces_[plan].end(), lines[line].begin(), lines[line].end());
        planBytes_[plan] += lineBytes[line];
      }
      plans_[plan] = StepsOf(pieces_[plan]);
      largest = std::max(largest, planBytes_[plan]);
    }
  }
  capacity_ = std::max(BufferSize, 2 * largest);
  blocks_.emplace([this](std::string_view bytes) { drain_(bytes); }, writeBehind, capacity_, Slack);
  block_ = blocks_->Block();
  texts_.append(Slack, '\0');

  letter_ = Format.SequenceLetter;
  const std::string& text = Variables.Get(Slot::N);
  std::memcpy(shown_, letter_.data(), letter_.size());
  // The text of n may be longer than a placeholder shows; a longer one is no whole number.
  digits_ = std::min<std::size_t>(text.size(), sizeof shown_ - letter_.size());
  std::memcpy(shown_ + letter_.size(), text.data(), digits_);
  std::memcpy(shownBytes_, shown_, sizeof shownBytes_);
  lastDigit_ = letter_.size() + digits_ - 1;
  shownLength_ = std::min(letter_.size() + digits_, PlaceholderLimit);
}

MoveWriter::~MoveWriter() { StoreVariables(); }

void MoveWriter::StoreVariables() {
  if (stored_) return;
  stored_ = true;
  if (batching_) SyncSequence();
  Variables.Set(Slot::N, std::string(shown_ + letter_.size(), digits_));
  if (moved_) {
    Variables.Set(Slot::Xa, FormatGeneral(x_[lastStartEntry_].Value));
    Variables.Set(Slot::Ya, FormatGeneral(lastY_));
    Variables.Set(Slot::Sl, FormatGeneral(x_[lastEndEntry_].Value));
  }
}

void MoveWriter::Ship() {
  blocks_->Ship(used_);
  used_ = 0;
  block_ = blocks_->Block();
}

void MoveWriter::Flush() {
  LeaveBatches();
  const std::size_t used = used_;
  used_ = 0;
  blocks_->Finish(used);
  block_ = blocks_->Block();
}

const std::string& MoveWriter::ConstantText(std::uint32_t index) {
  Constant& constant = constants_[index];
  if (!constant.Text) {
    bool sequenceUsed = false;
    // Room for a whole copy of Slack bytes.
    constant.Text = LookupVariable(constant.Name, sequenceUsed);
    constant.Text->reserve(Slack);
  }
  return *constant.Text;
}

namespace {

// The text a placeholder shows for a coordinate, into `text`; returns its length.
std::uint8_t ShownText(double value, const NumberFormat& format, char (&text)[16]) {
  char shortText[GeneralLayoutLimit];
  if (const std::size_t length = ShortCoordinate(value, format, shortText)) {
    const std::size_t shown = std::min(length, PlaceholderLimit);
    std::memcpy(text, shortText, shown);
    return static_cast<std::uint8_t>(shown);
  }
  const std::string full = FormatCoordinate(value, format);
  const std::size_t length = std::min(full.size(), PlaceholderLimit);
  std::memcpy(text, full.data(), length);
  return static_cast<std::uint8_t>(length);
}

}  // namespace

ShownValue MakeShownValue(double value, const NumberFormat& format) noexcept {
  ShownValue shown{};
  shown.Value = value;
  try {
    shown.Length = ShownText(value, format, shown.Text);
    shown.Made = true;
  } catch (...) {
    // No text: the move that shows the value makes it itself, and fails as it would.
  }
  return shown;
}

void MoveWriter::Show(Coordinate& entry, int slot) {
  entry.Length = ShownText(entry.Value, Format.SlotFormats[slot], entry.Text);
  entry.Made = true;
}

const MoveWriter::Coordinate& MoveWriter::FindX(std::size_t index, int slot) {
  Coordinate& entry = x_[index];
  if (!entry.Made) Show(entry, slot);
  return entry;
}

const MoveWriter::Coordinate& MoveWriter::FindY(double value) {
  // The same bits, so that -0 and 0 or two different values that are no number are told apart.
  std::uint64_t bits, shownBits;
  std::memcpy(&bits, &value, sizeof bits);
  std::memcpy(&shownBits, &y_.Value, sizeof shownBits);
  if (!y_.Made || shownBits != bits) {
    y_.Value = value;
    Show(y_, Slot::Ya);
  }
  return y_;
}

void MoveWriter::ParseSequence() {
  sequenceValue_ = ParseInteger(std::string_view(shown_ + letter_.size(), digits_));
  sequenceParsed_ = true;
}

#if defined(__GNUC__)
namespace {
using Bytes = unsigned char __attribute__((vector_size(16)));
// Ones[i] holds a single 1 at byte i.
const std::array<Bytes, 16> Ones = [] {
  std::array<Bytes, 16> table{};
  for (int i = 0; i < 16; ++i) table[i][i] = 1;
  return table;
}();
}  // namespace
#endif

namespace {

// The digits text[first] to text[last] of a sequence number counted one up in place, and
// `shown` (the first 16 characters of the text, as they are written) with them. False,
// with nothing changed, when every digit is a 9 and the number needs one more.
inline bool CountUp(char* text, std::size_t first, std::size_t last, unsigned char (&shown)[16]) {
  if (text[last] != '9') {
    // The common step: the shown bytes are changed as one block of 16, so the next copy
    // of them need not wait for the change of a single byte to settle.
    ++text[last];
    if (last < PlaceholderLimit) {
#if defined(__GNUC__)
      Bytes bytes;
      std::memcpy(&bytes, shown, 16);
      bytes += Ones[last];
      std::memcpy(shown, &bytes, 16);
#else
      std::memcpy(shown, text, sizeof shown);
#endif
    }
    return true;
  }
  // A carry: the 9s at the end become 0s and the digit before them goes up.
  std::size_t carried = last;
  while (carried > first && text[carried] == '9') --carried;
  if (text[carried] == '9') return false;
  ++text[carried];
  std::memset(text + carried + 1, '0', last - carried);
  std::memcpy(shown, text, sizeof shown);
  return true;
}

}  // namespace

inline void MoveWriter::AdvanceSequence() {
  if (fastStep_ && sequenceValue_ < INT64_MAX && CountUp(shown_, letter_.size(), lastDigit_, shownBytes_)) {
    ++sequenceValue_;
    return;
  }
  AdvanceSequenceFully();
  std::memcpy(shownBytes_, shown_, sizeof shownBytes_);
  fastStep_ = normalized_ && step_ == 1;
  lastDigit_ = letter_.size() + digits_ - 1;
  shownLength_ = std::min(letter_.size() + digits_, PlaceholderLimit);
}

void MoveWriter::AdvanceSequenceFully() {
  if (!sequenceParsed_) ParseSequence();
  if (!stepParsed_) {
    step_ = ParseInteger(Format.SequenceStep);
    stepParsed_ = true;
  }
  if ((step_ > 0 && sequenceValue_ > INT64_MAX - step_) || (step_ < 0 && sequenceValue_ < INT64_MIN - step_)) {
    throw OverflowError();
  }
  sequenceValue_ += step_;
  char* digits = shown_ + letter_.size();
  if (normalized_ && step_ >= 0) {
    // Add the step to the decimal text in place; only a carry into a new first digit
    // needs the text written anew.
    std::int64_t rest = step_;
    int carry = 0;
    std::size_t i = digits_;
    while ((rest > 0 || carry > 0) && i > 0) {
      --i;
      const int sum = (digits[i] - '0') + static_cast<int>(rest % 10) + carry;
      rest /= 10;
      digits[i] = static_cast<char>('0' + sum % 10);
      carry = sum / 10;
    }
    if (rest == 0 && carry == 0) return;
  }
  // The first advance drops leading zeros; later ones only when a digit is added.
  const auto end = std::to_chars(digits, shown_ + sizeof shown_, sequenceValue_).ptr;
  digits_ = static_cast<std::size_t>(end - digits);
  normalized_ = sequenceValue_ >= 0;
}

template <class Source>
char* MoveWriter::WriteSteps(const Step* step, const Step* end, const char* texts, char* out, Source& source) {
  // Pieces are short: copying a whole 32 bytes of a text, or 16 of a number (every source
  // has them, and the buffer has room past its end), is cheaper than copying the exact
  // length.
  const auto put = [&out](const char* text, std::size_t length) {
    if (length <= Slack) {
      std::memcpy(out, text, Slack);
    } else {
      std::memcpy(out, text, length);
    }
    out += length;
  };
  const auto show = [&out](const PieceText& text) {
    std::memcpy(out, text.Text, ShownSlack);
    out += text.Length;
  };
  for (; step != end; ++step) {
    put(texts + step->TextIndex, step->TextLength);
    switch (step->Kind) {
      case PieceKind::Text:
        break;
      case PieceKind::Constant: {
        const std::string& text = source.Constant(step->Index);
        put(text.data(), text.size());
        break;
      }
      case PieceKind::Sequence:
        show(source.Sequence());
        break;
      case PieceKind::StartX:
        show(source.StartX());
        break;
      case PieceKind::Y:
        show(source.Y());
        break;
      case PieceKind::LineEndX:
        show(source.LineEndX());
        break;
      case PieceKind::LineEnd:
        std::memcpy(out, "\r\n", 2);
        out += 2;
        break;
      case PieceKind::Advance:
        source.Advance();
        break;
      case PieceKind::AdvanceAndShow:
        source.Advance();
        show(source.Sequence());
        break;
    }
  }
  return out;
}

inline void MoveWriter::WriteMove(int plan, std::size_t startEntry, std::size_t endEntry, double y) {
  if (used_ + planBytes_[plan] > capacity_) Ship();
  // The pieces of a move written here: the constants made at their first use, the
  // coordinates from the tables, the sequence number counted here.
  struct Here {
    MoveWriter& Writer;
    std::size_t StartEntry, EndEntry;
    double YValue;
    const std::string& Constant(std::uint32_t index) { return Writer.ConstantText(index); }
    PieceText Sequence() const { return {reinterpret_cast<const char*>(Writer.shownBytes_), Writer.shownLength_}; }
    PieceText StartX() { return Of(Writer.FindX(StartEntry, Slot::Xa)); }
    PieceText LineEndX() { return Of(Writer.FindX(EndEntry, Slot::Sl)); }
    PieceText Y() { return Of(Writer.FindY(YValue)); }
    // A failure ends the whole run, whose program is then never written.
    void Advance() { Writer.AdvanceSequence(); }
    static PieceText Of(const Coordinate& c) { return {c.Text, c.Length}; }
  };
  Here here{*this, startEntry, endEntry, y};
  const std::vector<Step>& steps = plans_[plan];
  char* const out = WriteSteps(steps.data(), steps.data() + steps.size(), texts_.data(), block_ + used_, here);
  used_ = static_cast<std::size_t>(out - block_);
  if (!baked_[plan]) Bake(plan);
}

namespace {

static_assert(sizeof(ColumnStretch) == 2 * sizeof(StretchColumn), "a stretch is a pair of columns");

// The places a batch's next jobs and stretches go were last read by the thread that made
// the batch before it: they are asked for ahead of their writing.
void PrefetchForWrite(const MoveBatch& batch) {
#if defined(__GNUC__)
  constexpr std::size_t Ahead = 1024;  // bytes
  const auto* jobs = reinterpret_cast<const char*>(batch.Jobs.data() + batch.Jobs.size());
  if (batch.Jobs.size() + Ahead / sizeof(MoveJob) < batch.Jobs.capacity()) __builtin_prefetch(jobs + Ahead, 1);
  const auto* stretches = reinterpret_cast<const char*>(batch.Stretches.get() + batch.StretchCount);
  if (batch.StretchCount + Ahead / sizeof(ColumnStretch) < batch.StretchCapacity) {
    __builtin_prefetch(stretches + Ahead, 1);
  }
#else
  (void)batch;
#endif
}

MoveJob JobAt(const ShownValue& y, int plan, bool single, bool reversed, std::size_t begin, std::size_t end) {
  MoveJob job;
  std::memcpy(job.YText, y.Text, sizeof job.YText);
  job.YLength = y.Length;
  job.Plan = static_cast<std::uint8_t>(plan);
  job.Single = single;
  job.Joined = false;
  job.Reversed = reversed;
  job.Begin = static_cast<std::uint32_t>(begin);
  job.End = static_cast<std::uint32_t>(end);
  return job;
}

// What a batch holds: the most bytes its moves write, and its jobs and stretches (moves
// that write nothing take room too).
std::size_t Held(const MoveBatch& batch) {
  return batch.Bound + batch.Jobs.size() * sizeof(MoveJob) + batch.StretchCount * sizeof(ColumnStretch);
}

// What a job of `count` stretches whose moves write at most `bytes` adds to a batch.
std::size_t HeldBy(std::size_t bytes, std::size_t count) {
  return bytes + sizeof(MoveJob) + count * sizeof(ColumnStretch);
}

// The columns of `count` stretches (pairs of first and last column).
std::size_t ColumnsOf(const std::uint16_t* stretches, std::size_t count) {
  std::size_t columns = 0;
  for (std::size_t k = 0; k < count; ++k) {
    columns += static_cast<std::size_t>(stretches[2 * k + 1] - stretches[2 * k]) + 1;
  }
  return columns;
}

// Room for `more` stretches after those the batch has.
ColumnStretch* StretchRoom(MoveBatch& batch, std::size_t more) {
  const std::size_t needed = batch.StretchCount + more;
  if (needed > batch.StretchCapacity) {
    const std::size_t capacity = std::max(needed, 2 * batch.StretchCapacity);
    auto grown = std::make_unique_for_overwrite<ColumnStretch[]>(capacity);
    if (batch.StretchCount > 0) {
      std::memcpy(grown.get(), batch.Stretches.get(), batch.StretchCount * sizeof(ColumnStretch));
    }
    batch.Stretches = std::move(grown);
    batch.StretchCapacity = capacity;
  }
  return batch.Stretches.get() + batch.StretchCount;
}

}  // namespace

void MoveWriter::Write(std::size_t startEntry, std::size_t endEntry, double y, bool sameY, bool strokeMove) {
  moved_ = true;
  lastStartEntry_ = startEntry;
  lastEndEntry_ = endEntry;
  lastY_ = y;
  const int plan = (sameY ? 1 : 0) + (strokeMove ? 2 : 0);
  // The shifted X of the table were not looked at when the threads started.
  if (Batchable(plan, y, 1) && (startEntry < width_ || SafeX(startEntry)) && (endEntry < width_ || SafeX(endEntry))) {
    MoveBatch& batch = CurrentBatch();
    batch.Jobs.push_back(JobAt(y_, plan, true, false, startEntry, endEntry));
    batch.Bound += planBytes_[plan];
    sequenceValue_ += static_cast<std::int64_t>(advances_[plan]);
    if (Held(batch) >= batchBytes_) QueueBatch();
    return;
  }
  WriteHere(plan);
  WriteMove(plan, startEntry, endEntry, y);
}

std::size_t MoveWriter::WriteStretches(const std::uint16_t* stretches, std::size_t count, bool leftToRight,
                                       double y) {
  // The columns of the stretches in the order of the pass; the very first is left out.
  std::size_t moves = 0;
  std::size_t entry = 0;
  bool skip = true;
  if (formatThreads_ > 0) {
    const std::size_t total = ColumnsOf(stretches, count);
    if (total <= 1) return 0;  // the first move was the only one
    if (Batchable(1, y, total - 1)) {
      QueueStretches(stretches, count, leftToRight, total - 1);
      moved_ = true;
      lastY_ = y;
      lastStartEntry_ = lastEndEntry_ = leftToRight ? stretches[2 * count - 1] : stretches[0];
      return total - 1;
    }
  }
  WriteHere(1);
  // The entries of a sparse row lie far apart in the table: those of a stretch a few
  // stretches on are asked for early.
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
      for (entry = first + (skip ? 1 : 0); entry <= last; ++entry) WriteMove(1, entry, entry, y);
      moves += last - first + 1;
      entry = last;
    } else {
      for (entry = last + 1 - (skip ? 1 : 0); entry-- > first;) WriteMove(1, entry, entry, y);
      moves += last - first + 1;
      entry = first;
    }
    skip = false;
  }
  --moves;  // the first, written before
  if (moves > 0) {
    moved_ = true;
    lastY_ = y;
    lastStartEntry_ = lastEndEntry_ = entry;
  }
  return moves;
}

void MoveWriter::Bake(int plan) {
  // Every constant of the plan has its text now: write them into the text pieces around
  // them, so that a move copies fewer and longer pieces.
  std::vector<Piece> baked;
  std::string pending;
  const auto flushText = [&] {
    if (pending.empty()) return;
    baked.push_back({PieceKind::Text, static_cast<std::uint32_t>(texts_.size()),
                     static_cast<std::uint32_t>(pending.size())});
    texts_.append(pending);
    texts_.append(Slack, '\0');
    pending.clear();
  };
  for (const Piece& piece : pieces_[plan]) {
    switch (piece.Kind) {
      case PieceKind::Text: pending.append(texts_, piece.Index, piece.Length); break;
      case PieceKind::Constant: pending.append(*constants_[piece.Index].Text); break;
      case PieceKind::LineEnd: pending.append("\r\n"); break;
      case PieceKind::Sequence:
        // A line that shows the number right after the line before advanced it.
        if (pending.empty() && !baked.empty() && baked.back().Kind == PieceKind::Advance) {
          baked.back().Kind = PieceKind::AdvanceAndShow;
          break;
        }
        [[fallthrough]];
      default:
        flushText();
        baked.push_back(piece);
    }
  }
  flushText();
  pieces_[plan] = std::move(baked);
  plans_[plan] = StepsOf(pieces_[plan]);
  baked_[plan] = true;
  // What the plan writes at most, now that its constants are text.
  std::size_t bytes = 0, advances = 0;
  for (const Piece& piece : pieces_[plan]) {
    switch (piece.Kind) {
      case PieceKind::Text: bytes += piece.Length; break;
      case PieceKind::LineEnd: bytes += 2; break;
      case PieceKind::Advance: ++advances; break;
      case PieceKind::AdvanceAndShow:
        ++advances;
        bytes += PlaceholderLimit;
        break;
      default: bytes += PlaceholderLimit;
    }
  }
  planBytes_[plan] = bytes;
  advances_[plan] = advances;
}

// ---- moves made on the formatting threads ----------------------------------------------

namespace {

// The largest sequence number a batch counts to: its text stays short, and far from the
// largest number n can hold.
constexpr std::int64_t SequenceLimit = 1'000'000'000'000'000'000;

}  // namespace

bool MoveWriter::StartBatches() {
  // Once per run: threads only when every column's X has a text that can be made on
  // any thread without failing (a finite number that the slots' formats can scale), and
  // the sequence number's letter leaves room for its digits.
  const int threads = formatThreads_;
  formatThreads_ = 0;
  if (letter_.size() > 48) return false;
  xFormats_[0] = Format.SlotFormats[Slot::Xa];
  xFormats_[1] = Format.SlotFormats[Slot::Sl];
  xScale_ = 1;
  for (const NumberFormat& format : xFormats_) {
    xScale_ = std::max(xScale_, std::pow(10.0L, format.ScaleExponent + format.Decimals));
  }
  for (std::size_t c = 0; c < width_; ++c) {
    if (!SafeX(c)) return false;
  }
  claimed_ = std::make_unique<std::atomic<bool>[]>(2 * std::max<std::size_t>(width_, 1));
  batches_ = std::make_unique<MoveBatches>([this](MoveBatch& batch) { FormatBatch(batch); },
                                           [this](std::string_view bytes) { drain_(bytes); }, threads);
  if (batches_->Threads() == 0) {
    batches_.reset();
    return false;
  }
  formatThreads_ = threads;
  return true;
}

bool MoveWriter::SafeX(std::size_t entry) const {
  // Finite, and scaled by the formats well inside what their texts can show.
  return std::fabs(static_cast<long double>(xValues_[entry])) * xScale_ < 1e18L;
}

bool MoveWriter::Batchable(int plan, double y, std::size_t moves) {
  if (formatThreads_ == 0 || !baked_[plan]) return false;
  return ReadyToBatch(moves * advances_[plan], y);
}

bool MoveWriter::ReadyToBatch(std::size_t advances, double y) {
  if (advances > 0) {
    // Counted on the threads from the value: only the common step of 1 from a number
    // written as its digits, and well short of the largest number.
    if (!fastStep_ || sequenceValue_ > SequenceLimit - static_cast<std::int64_t>(advances)) return false;
  }
  if (!batches_ && !StartBatches()) return false;
  // The Y text: the one offered or made before, or made here.
  std::uint64_t bits, shownBits;
  std::memcpy(&bits, &y, sizeof bits);
  std::memcpy(&shownBits, &y_.Value, sizeof shownBits);
  if (!y_.Made || shownBits != bits) {
    const ShownValue shown = MakeShownValue(y, Format.SlotFormats[Slot::Ya]);
    if (!shown.Made) return false;  // written here, where it fails as it must
    static_cast<ShownValue&>(y_) = shown;
  }
  EnterBatches();
  return true;
}

bool MoveWriter::WritePass(const std::uint16_t* stretches, std::size_t count, bool leftToRight, double y, bool sameY,
                           std::size_t& rest) {
  if (formatThreads_ == 0 || count == 0) return false;
  const int firstPlan = sameY ? 1 : 0;
  const std::size_t total = ColumnsOf(stretches, count);
  rest = total - 1;
  if (!baked_[firstPlan] || (rest > 0 && !baked_[1])) return false;
  const std::size_t bytes = planBytes_[firstPlan] + rest * planBytes_[1];
  const std::size_t held = HeldBy(bytes, count);
  if (held > batchBytes_) return false;  // in pieces, as Write and WriteStretches take it
  const std::size_t advances = advances_[firstPlan] + rest * advances_[1];
  if (!ReadyToBatch(advances, y)) return false;
  QueuePass(stretches, count, leftToRight, firstPlan, false, bytes, advances);
  lastStartEntry_ = lastEndEntry_ = leftToRight ? stretches[2 * count - 1] : stretches[0];
  return true;
}

void MoveWriter::QueuePass(const std::uint16_t* stretches, std::size_t count, bool leftToRight, int firstPlan,
                           bool joined, std::size_t bytes, std::size_t advances) {
  // A job and its stretches as they were found, in a batch with room for them.
  MoveBatch* batch = &CurrentBatch();
  if (Held(*batch) + HeldBy(bytes, count) > batchBytes_ && !batch->Jobs.empty()) {
    QueueBatch();
    batch = &CurrentBatch();
  }
  sequenceValue_ += static_cast<std::int64_t>(advances);
  std::memcpy(StretchRoom(*batch, count), stretches, count * sizeof(ColumnStretch));
  const std::size_t begin = batch->StretchCount;
  batch->StretchCount += count;
  MoveJob job = JobAt(y_, firstPlan, false, !leftToRight, begin, batch->StretchCount);
  job.Joined = joined;
  batch->Jobs.push_back(job);
  batch->Bound += bytes;
  PrefetchForWrite(*batch);
  if (Held(*batch) >= batchBytes_) QueueBatch();
  moved_ = true;
  lastY_ = y_.Value;
}

bool MoveWriter::WriteJoinedPass(const std::uint16_t* stretches, std::size_t count, bool leftToRight, double y,
                                 bool sameY) {
  if (formatThreads_ == 0 || count == 0) return false;
  std::size_t bytes = 0, advances = 0;
  int firstPlan = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const bool first = leftToRight ? k == 0 : k == count - 1;
    const bool stroke = xValues_[stretches[2 * k]] != xValues_[stretches[2 * k + 1]];
    const int plan = (first && !sameY ? 0 : 1) + (stroke ? 2 : 0);
    if (!baked_[plan]) return false;
    if (first) firstPlan = plan;
    bytes += planBytes_[plan];
    advances += advances_[plan];
  }
  if (HeldBy(bytes, count) > batchBytes_ || !ReadyToBatch(advances, y)) return false;
  QueuePass(stretches, count, leftToRight, firstPlan, true, bytes, advances);
  // The last move of the pass: along the last stretch, or the first one right to left.
  lastStartEntry_ = leftToRight ? stretches[2 * count - 2] : stretches[1];
  lastEndEntry_ = leftToRight ? stretches[2 * count - 1] : stretches[0];
  return true;
}

void MoveWriter::EnterBatches() {
  if (batching_) return;
  // What was written here goes to the file before the first batch.
  const std::size_t used = used_;
  used_ = 0;
  blocks_->Finish(used);
  block_ = blocks_->Block();
  batching_ = true;
}

void MoveWriter::LeaveBatches() {
  if (!batching_) return;
  SyncSequence();
  batching_ = false;
  if (batch_) QueueBatch();
  batches_->Finish();
}

void MoveWriter::WriteHere(int plan) {
  if (!batching_) return;
  // A move that must be written here, after batched ones: the batches are drained first.
  // The first move of a plan is written here once (it prepares the plan). For any other
  // reason, moves of both kinds would take turns and wait for the threads at every turn,
  // so the rest of the run is written here.
  LeaveBatches();
  if (baked_[plan]) formatThreads_ = 0;
}

void MoveWriter::SyncSequence() {
  // Batches count the sequence number by its value alone; its text is made from it.
  if (!fastStep_) return;
  char* digits = shown_ + letter_.size();
  digits_ = static_cast<std::size_t>(std::to_chars(digits, shown_ + sizeof shown_, sequenceValue_).ptr - digits);
  std::memcpy(shownBytes_, shown_, sizeof shownBytes_);
  lastDigit_ = letter_.size() + digits_ - 1;
  shownLength_ = std::min(letter_.size() + digits_, PlaceholderLimit);
}

MoveBatch& MoveWriter::CurrentBatch() {
  if (batch_) return *batch_;
  MoveBatch& batch = batches_->Current();
  // The sequence number before the batch's first move.
  std::memcpy(batch.Sequence, shown_, letter_.size());
  batch.SequenceFirst = letter_.size();
  if (fastStep_) {
    char* digits = batch.Sequence + letter_.size();
    batch.SequenceEnd = static_cast<std::size_t>(
        std::to_chars(digits, batch.Sequence + sizeof batch.Sequence, sequenceValue_).ptr - batch.Sequence);
  } else {
    // Not counted: shown as it stands.
    std::memcpy(batch.Sequence + letter_.size(), shown_ + letter_.size(), digits_);
    batch.SequenceEnd = letter_.size() + digits_;
  }
  batch_ = &batch;
  return batch;
}

void MoveWriter::QueueBatch() {
  MoveBatch& batch = *batch_;
  batch_ = nullptr;
  const std::size_t needed = batch.Bound + Slack;
  if (batch.Capacity < needed) {
    batch.Out = std::make_unique_for_overwrite<char[]>(needed);
    batch.Capacity = needed;
  }
  batches_->Queue();
}


void MoveWriter::QueueStretches(const std::uint16_t* stretches, std::size_t count, bool leftToRight,
                                std::size_t moves) {
  const std::size_t perMove = planBytes_[1];
  MoveBatch* batch = &CurrentBatch();
  if (Held(*batch) + HeldBy(moves * perMove, count) > batchBytes_ && !batch->Jobs.empty()) {
    QueueBatch();
    batch = &CurrentBatch();
  }
  const ShownValue& y = y_;
  // The columns in the order of the pass, the very first left out, in pieces of at most
  // a batch each (each move of a piece may need a stretch of its own): a pass too long
  // for one batch goes out in several.
  const std::size_t perPiece = std::max<std::size_t>(batchBytes_ / (perMove + sizeof(ColumnStretch)), 1);
  std::size_t inPiece = 0;  // moves of the piece being filled
  std::size_t pieceBegin = batch->StretchCount;
  const auto endPiece = [&](bool last) {
    ColumnStretch* const all = batch->Stretches.get();
    if (!leftToRight) std::reverse(all + pieceBegin, all + batch->StretchCount);
    batch->Jobs.push_back(JobAt(y, 1, false, !leftToRight, pieceBegin, batch->StretchCount));
    batch->Bound += inPiece * perMove;
    sequenceValue_ += static_cast<std::int64_t>(inPiece * advances_[1]);  // the next piece starts after it
    PrefetchForWrite(*batch);
    if (!last || Held(*batch) >= batchBytes_) QueueBatch();
  };
  bool skip = true;
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t r = leftToRight ? k : count - 1 - k;
    std::size_t first = stretches[2 * r], last = stretches[2 * r + 1];
    if (skip) {
      skip = false;
      if (first == last) continue;
      if (leftToRight) {
        ++first;
      } else {
        --last;
      }
    }
    while (first <= last) {
      if (inPiece == perPiece) {
        endPiece(false);
        batch = &CurrentBatch();
        pieceBegin = batch->StretchCount;
        inPiece = 0;
      }
      const std::size_t rest = last - first + 1;
      const std::size_t take = std::min(rest, perPiece - inPiece);
      ColumnStretch& piece = *StretchRoom(*batch, 1);
      ++batch->StretchCount;
      inPiece += take;
      if (leftToRight) {
        piece = {static_cast<StretchColumn>(first), static_cast<StretchColumn>(first + take - 1)};
      } else {
        piece = {static_cast<StretchColumn>(last + 1 - take), static_cast<StretchColumn>(last)};
      }
      if (take == rest) break;  // the stretch is done (right to left it may end at column 0)
      if (leftToRight) {
        first += take;
      } else {
        last -= take;
      }
    }
  }
  if (inPiece > 0) endPiece(true);
}

const ShownValue& MoveWriter::SharedX(std::size_t entry, const NumberFormat& format, ShownValue& own) const {
  // The first thread to claim an entry makes its text there; one that finds it claimed
  // and not yet made makes its own copy.
  Coordinate& c = x_[entry];
  if (std::atomic_ref<bool>(c.Made).load(std::memory_order_acquire)) return c;
  if (!claimed_[entry].exchange(true, std::memory_order_relaxed)) {
    c.Length = ShownText(c.Value, format, c.Text);
    std::atomic_ref<bool>(c.Made).store(true, std::memory_order_release);
    return c;
  }
  own.Value = c.Value;
  own.Length = ShownText(c.Value, format, own.Text);
  own.Made = true;
  return own;
}

void MoveWriter::FormatBatch(MoveBatch& batch) const {
  // The pieces of the batch's moves: the constants made before, the X texts made by
  // whichever thread needs them first, the job's Y, the sequence number counted here.
  struct Batched {
    const MoveWriter& Writer;
    char Digits[sizeof MoveBatch::Sequence];  // the letter, then the digits
    std::size_t First, End;                   // where the digits begin and end
    alignas(16) unsigned char Bytes[16];      // the first 16 characters, as they are written
    std::size_t Length;                       // of those that are written
    const MoveJob* Job = nullptr;
    std::size_t StartEntry = 0, EndEntry = 0;
    ShownValue Own{};                         // an X text made for one move only

    const std::string& Constant(std::uint32_t index) const { return *Writer.constants_[index].Text; }
    PieceText Sequence() const { return {reinterpret_cast<const char*>(Bytes), Length}; }
    PieceText StartX() { return Of(Writer.SharedX(StartEntry, Writer.xFormats_[0], Own)); }
    PieceText LineEndX() { return Of(Writer.SharedX(EndEntry, Writer.xFormats_[1], Own)); }
    PieceText Y() const { return {Job->YText, Job->YLength}; }
    void Advance() {
      if (CountUp(Digits, First, End - 1, Bytes)) return;
      // Every digit was a 9: a 1 and as many 0s.
      Digits[First] = '1';
      std::memset(Digits + First + 1, '0', End - First);
      ++End;
      std::memcpy(Bytes, Digits, sizeof Bytes);
      Length = std::min(End, PlaceholderLimit);
    }
    static PieceText Of(const ShownValue& x) { return {x.Text, x.Length}; }
  };
  Batched pieces{*this, {}, batch.SequenceFirst, batch.SequenceEnd, {}, std::min(batch.SequenceEnd, PlaceholderLimit)};
  std::memcpy(pieces.Digits, batch.Sequence, sizeof pieces.Digits);
  std::memcpy(pieces.Bytes, pieces.Digits, sizeof pieces.Bytes);
  char* out = batch.Out.get();
  const char* const texts = texts_.data();
  // A move at the same Y without a stroke: what every move of a job but its first writes.
  const Step* const sameSteps = plans_[1].data();
  const Step* const sameStepsEnd = sameSteps + plans_[1].size();
  for (const MoveJob& job : batch.Jobs) {
    pieces.Job = &job;
    const Step* steps = plans_[job.Plan].data();
    const Step* stepsEnd = steps + plans_[job.Plan].size();
    const auto move = [&](std::size_t startEntry, std::size_t endEntry) {
      pieces.StartEntry = startEntry;
      pieces.EndEntry = endEntry;
      out = WriteSteps(steps, stepsEnd, texts, out, pieces);
      steps = sameSteps;
      stepsEnd = sameStepsEnd;
    };
    if (job.Single) {
      move(job.Begin, job.End);
      continue;
    }
    const ColumnStretch* const stretches = batch.Stretches.get();
    if (job.Joined) {
      // Along each stretch, in the order of the pass: after the first, a stroke where the
      // stretch's two X differ, otherwise a move to a point, both at the same Y.
      bool first = true;
      const auto along = [&](std::size_t startEntry, std::size_t endEntry) {
        if (!first && xValues_[startEntry] != xValues_[endEntry]) {
          steps = plans_[3].data();
          stepsEnd = steps + plans_[3].size();
        }
        first = false;
        move(startEntry, endEntry);
      };
      if (!job.Reversed) {
        for (std::size_t p = job.Begin; p < job.End; ++p) along(stretches[p].First, stretches[p].Last);
      } else {
        for (std::size_t p = job.End; p-- > job.Begin;) along(stretches[p].Last, stretches[p].First);
      }
      continue;
    }
    // A move to every column. The entries of a sparse row lie far apart in the table:
    // those of a stretch a few stretches on are asked for early.
    if (!job.Reversed) {
      for (std::size_t p = job.Begin; p < job.End; ++p) {
        if (p + 4 < job.End) Prefetch(stretches[p + 4].First);
        for (std::size_t c = stretches[p].First; c <= stretches[p].Last; ++c) move(c, c);
      }
    } else {
      for (std::size_t p = job.End; p-- > job.Begin;) {
        if (p >= job.Begin + 4) Prefetch(stretches[p - 4].Last);
        for (std::size_t c = stretches[p].Last + 1; c-- > stretches[p].First;) move(c, c);
      }
    }
  }
  batch.Used = static_cast<std::size_t>(out - batch.Out.get());
}

std::vector<MoveWriter::Step> MoveWriter::StepsOf(const std::vector<Piece>& pieces) {
  // A text piece and the piece after it make one step. texts_ always holds at least Slack
  // bytes, so the empty text of a step without one is copied like any other.
  std::vector<Step> steps;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    Step step{0, 0, PieceKind::Text, 0};
    if (pieces[i].Kind == PieceKind::Text) {
      step.TextIndex = pieces[i].Index;
      step.TextLength = pieces[i].Length;
      if (i + 1 == pieces.size() || pieces[i + 1].Kind == PieceKind::Text) {
        steps.push_back(step);
        continue;
      }
      ++i;
    }
    step.Kind = pieces[i].Kind;
    step.Index = pieces[i].Index;
    steps.push_back(step);
  }
  return steps;
}

}  // namespace pelk
