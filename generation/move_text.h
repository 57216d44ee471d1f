#pragma once
// Where a move's text is made: the moving section prepared once for a run. Its lines are
// split into pieces; the lines written for each combination of the flags SameY and
// StrokeMove (the four plans of a move) are worked out; the texts of the variables that
// cannot change during the scan are made at their first use and then merged into the
// text around them. Write makes one move's text from its plan, taking the sequence number
// and the coordinates from a source that the writer provides.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "postprocessor/sequence_counter.h"

namespace pelk {

/// What a move writes of the moving section, by the flags that "ifym" and "ifsl" test.
enum class MovePlan : std::uint8_t { NewY, SameY, StrokeAtNewY, StrokeAtSameY };
constexpr std::size_t MovePlanCount = 4;
constexpr MovePlan PlanOf(bool sameY, bool strokeMove) {
  return static_cast<MovePlan>((sameY ? 1 : 0) + (strokeMove ? 2 : 0));
}

/// A coordinate's or the sequence number's text as a move shows it; 16 bytes of it can
/// be read.
struct PieceText {
  const char* Text;
  std::size_t Length;
};

class MovePlans {
 public:
  /// Bytes that Write may copy past the end of the text it writes.
  static constexpr std::size_t Slack = 32;

  /// Prepares the moving section `lines` (the closing line last) with dwell on or off; its
  /// constants are shown as `scope` shows them.
  MovePlans(const TemplateScope& scope, const std::vector<std::string>& lines, bool dwellOn);

  /// The most bytes a move of the plan writes, and of any plan.
  std::size_t MostBytes(MovePlan plan) const { return bytes_[Index(plan)]; }
  std::size_t MostBytesOfAny() const { return largest_; }
  /// How many times a move of the plan advances the sequence number.
  std::size_t Advances(MovePlan plan) const { return advances_[Index(plan)]; }

  /// Writes the text of a move of `plan` to `out` (with room for MostBytes(plan) + Slack)
  /// and returns where it ends. `source` gives the pieces that are not text:
  ///   const std::string& Constant(std::uint32_t index)  (ConstantText, or what it made)
  ///   PieceText Sequence(), StartX(), Y(), LineEndX()
  ///   void Advance()                                    (the sequence number, one step)
  /// After the first move of a plan, Prepare(plan).
  template <class Source>
  char* Write(MovePlan plan, char* out, Source& source) const;

  /// The text of a constant of the section, made at its first use (it may fail, as the
  /// straightforward expansion fails at that move).
  const std::string& ConstantText(std::uint32_t index);

  /// Every constant of the plan has its text: merges them into the text pieces around
  /// them, so that a move copies fewer and longer pieces. Once per plan.
  void Prepare(MovePlan plan);
  bool Prepared(MovePlan plan) const { return prepared_[Index(plan)]; }

  /// What a prepared plan shows of a move's coordinates: xa, ya, sl.
  struct Coordinates {
    bool StartX = false, Y = false, LineEndX = false;
  };
  Coordinates Shows(MovePlan plan) const { return shows_[Index(plan)]; }

  /// The same text as Write, for a prepared plan whose coordinates' texts are made
  /// already, counting the number in the writer's local copy: the common move, with
  /// fewer choices per step than Write (no constants, no line ends, texts of at most
  /// Slack bytes) and the number kept out of memory.
  char* WritePrepared(MovePlan plan, char* out, SequenceCounter::Local& sequence, const PieceText& startX,
                      const PieceText& y, const PieceText& lineEndX) const;

 private:
  TemplateScope scope_;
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
  // A step of a prepared plan: at most Slack bytes of text (a longer text is cut into
  // steps of Slack bytes that show nothing), then what Kind shows or does; never a
  // constant or a line end, which are text by then.
  struct PreparedStep {
    std::uint32_t TextIndex;
    std::uint8_t TextLength;
    PieceKind Kind;
  };
  struct Constant {
    std::string Name;  // as written in the template
    std::optional<std::string> Text;
  };
  static constexpr std::size_t Index(MovePlan plan) { return static_cast<std::size_t>(plan); }
  static std::vector<Step> StepsOf(const std::vector<Piece>& pieces);

  std::vector<Piece> pieces_[MovePlanCount];  // the pieces a plan writes
  std::vector<Step> steps_[MovePlanCount];    // the same as steps
  std::vector<PreparedStep> preparedSteps_[MovePlanCount];  // once the plan is prepared
  Coordinates shows_[MovePlanCount];
  std::size_t bytes_[MovePlanCount] = {};     // the most bytes a plan writes
  std::size_t largest_ = 0;
  std::size_t advances_[MovePlanCount] = {};
  bool prepared_[MovePlanCount] = {};
  std::string texts_;  // the text pieces, each followed by Slack bytes that can be read
  std::vector<Constant> constants_;
};

template <class Source>
char* MovePlans::Write(MovePlan plan, char* out, Source& source) const {
  constexpr std::size_t ShownSlack = 16;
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
  const char* const texts = texts_.data();
  const std::vector<Step>& steps = steps_[Index(plan)];
  for (const Step* step = steps.data(), *end = step + steps.size(); step != end; ++step) {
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

inline char* MovePlans::WritePrepared(MovePlan plan, char* out, SequenceCounter::Local& sequence, const PieceText& startX,
                                      const PieceText& y, const PieceText& lineEndX) const {
  constexpr std::size_t ShownSlack = 16;
  const auto show = [&out](const char* text, std::size_t length) {
    std::memcpy(out, text, ShownSlack);
    out += length;
  };
  const char* const texts = texts_.data();
  const std::vector<PreparedStep>& steps = preparedSteps_[Index(plan)];
  for (const PreparedStep* step = steps.data(), *end = step + steps.size(); step != end; ++step) {
    std::memcpy(out, texts + step->TextIndex, Slack);
    out += step->TextLength;
    switch (step->Kind) {
      case PieceKind::Sequence:
        show(sequence.Shown(), sequence.ShownLength());
        break;
      case PieceKind::StartX:
        show(startX.Text, startX.Length);
        break;
      case PieceKind::Y:
        show(y.Text, y.Length);
        break;
      case PieceKind::LineEndX:
        show(lineEndX.Text, lineEndX.Length);
        break;
      case PieceKind::Advance:
        sequence.Advance();
        break;
      case PieceKind::AdvanceAndShow:
        sequence.Advance();
        show(sequence.Shown(), sequence.ShownLength());
        break;
      default:  // Text
        break;
    }
  }
  return out;
}

}  // namespace pelk
