#include "generation/move_writer.h"

#include <charconv>
#include <cstring>

#include "model/errors.h"
#include "model/job_model.h"
#include "model/number_text.h"
#include "postprocessor/format_settings.h"
#include "postprocessor/post_processor_file.h"
#include "postprocessor/template_expansion.h"

namespace pelk {

// A coordinate formatted for its placeholder, found by the value's bits. Columns repeat
// through a run, and so does the Y of a row.
struct MoveWriter::CacheEntry {
  std::uint64_t Key = 0;
  bool Used = false;
  std::uint8_t Length = 0;
  char Text[PlaceholderLimit];
};

namespace {

constexpr std::size_t CacheSize = 1 << 16;

std::size_t CacheIndex(std::uint64_t bits) { return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 48); }

}  // namespace

MoveWriter::MoveWriter(bool dwellOn) : cache_(new CacheEntry[CacheSize]) {
  const std::vector<std::string>& section = Sections[Section::Moving];
  lines_.resize(section.size());
  for (std::size_t i = 0; i + 1 < section.size(); ++i) {
    Line& line = lines_[i];
    for (const TemplatePart& part : SplitTemplateLine(section[i])) {
      if (!part.Placeholder) {
        line.Pieces.push_back({PieceKind::Text, static_cast<std::uint32_t>(texts_.size()),
                               static_cast<std::uint32_t>(part.Text.size())});
        texts_.append(part.Text);
        continue;
      }
      const int slot = SlotOfName(part.Text);
      switch (slot) {
        case Slot::N:
          line.Pieces.push_back({PieceKind::Sequence, 0, 0});
          line.UsesSequence = true;
          break;
        case Slot::Xa: line.Pieces.push_back({PieceKind::StartX, 0, 0}); break;
        case Slot::Ya: line.Pieces.push_back({PieceKind::Y, 0, 0}); break;
        case Slot::Sl: line.Pieces.push_back({PieceKind::LineEndX, 0, 0}); break;
        default:
          // Nothing else changes during the scan: its text is made once, at its first use.
          line.Pieces.push_back({PieceKind::Constant, static_cast<std::uint32_t>(constants_.size()), 0});
          constants_.push_back({std::string(part.Text), std::nullopt});
      }
    }
  }
  for (int sameY = 0; sameY < 2; ++sameY) {
    for (int stroke = 0; stroke < 2; ++stroke) {
      for (std::size_t line : WrittenLines(section, sameY, stroke, dwellOn)) {
        plans_[sameY + 2 * stroke].push_back(static_cast<std::uint16_t>(line));
      }
    }
  }
  sequenceText_ = Variables.Get(Slot::N);
  sequenceShown_ = CutText(Format.SequenceLetter + sequenceText_, PlaceholderLimit);
}

MoveWriter::~MoveWriter() { StoreVariables(); }

void MoveWriter::StoreVariables() {
  if (stored_) return;
  stored_ = true;
  Variables.Set(Slot::N, sequenceText_);
  if (moved_) {
    Variables.Set(Slot::Xa, FormatGeneral(lastStartX_));
    Variables.Set(Slot::Ya, FormatGeneral(lastY_));
    Variables.Set(Slot::Sl, FormatGeneral(lastLineEndX_));
  }
}

const std::string& MoveWriter::ConstantText(std::uint32_t index) {
  Constant& constant = constants_[index];
  if (!constant.Text) {
    bool sequenceUsed = false;
    constant.Text = LookupVariable(constant.Name, sequenceUsed);
  }
  return *constant.Text;
}

void MoveWriter::AppendCoordinate(double value, int slot, std::string& out) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  CacheEntry& entry = cache_[CacheIndex(bits)];
  if (!entry.Used || entry.Key != bits) {
    // As the job variable holds it: the general format of the value, read back and
    // printed in the slot's number format.
    const NumberFormat& format = Format.SlotFormats[slot];
    std::string text = FormatNumber(format.ScaleExponent, format.Decimals, ParseNumber(FormatGeneral(value)));
    if (text.size() > PlaceholderLimit) text.resize(PlaceholderLimit);
    entry.Key = bits;
    entry.Used = true;
    entry.Length = static_cast<std::uint8_t>(text.size());
    std::memcpy(entry.Text, text.data(), text.size());
  }
  out.append(entry.Text, entry.Length);
}

void MoveWriter::AdvanceSequence() {
  if (!sequenceParsed_) {
    sequenceValue_ = ParseInteger(sequenceText_);
    sequenceParsed_ = true;
  }
  if (!stepParsed_) {
    step_ = ParseInteger(Format.SequenceStep);
    stepParsed_ = true;
  }
  if ((step_ > 0 && sequenceValue_ > INT64_MAX - step_) || (step_ < 0 && sequenceValue_ < INT64_MIN - step_)) {
    throw OverflowError();
  }
  sequenceValue_ += step_;
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, sequenceValue_).ptr;
  sequenceText_.assign(digits, end);
  sequenceShown_ = Format.SequenceLetter;
  sequenceShown_.append(sequenceText_);
  if (sequenceShown_.size() > PlaceholderLimit) sequenceShown_.resize(PlaceholderLimit);
}

void MoveWriter::Write(double startX, double lineEndX, double y, bool sameY, bool strokeMove, std::string& out) {
  moved_ = true;
  lastStartX_ = startX;
  lastLineEndX_ = lineEndX;
  lastY_ = y;
  // The three coordinates are usually used by several lines; each is the same text.
  for (std::uint16_t index : plans_[(sameY ? 1 : 0) + (strokeMove ? 2 : 0)]) {
    const Line& line = lines_[index];
    for (const Piece& piece : line.Pieces) {
      switch (piece.Kind) {
        case PieceKind::Text: out.append(texts_, piece.Index, piece.Length); break;
        case PieceKind::Constant: out.append(ConstantText(piece.Index)); break;
        case PieceKind::Sequence: out.append(sequenceShown_); break;
        case PieceKind::StartX: AppendCoordinate(startX, Slot::Xa, out); break;
        case PieceKind::Y: AppendCoordinate(y, Slot::Ya, out); break;
        case PieceKind::LineEndX: AppendCoordinate(lineEndX, Slot::Sl, out); break;
      }
    }
    out.append("\r\n", 2);
    if (line.UsesSequence) AdvanceSequence();
  }
}

}  // namespace pelk
