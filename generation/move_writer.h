#pragma once
// The moving section prepared for a whole run, so that a move costs little more than the
// bytes it writes: the template lines are split into pieces once, the lines written for
// each combination of flags are worked out once, the texts of the variables that cannot
// change during the scan are formatted once, coordinates are formatted once per value, and
// the sequence number is counted as a number. The program text is exactly what
// WriteMovingSection writes for the same move.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pelk {

class MoveWriter {
 public:
  /// Prepares the stored moving section with the current format settings and DwellOn.
  explicit MoveWriter(bool dwellOn);
  ~MoveWriter();
  MoveWriter(const MoveWriter&) = delete;
  MoveWriter& operator=(const MoveWriter&) = delete;

  /// Writes the moving section for one move: xa = startX, ya = y, sl = lineEndX.
  void Write(double startX, double lineEndX, double y, bool sameY, bool strokeMove, std::string& out);

  /// Puts the texts of n, xa, ya and sl of the last move back into the job variables, as
  /// the straightforward writer leaves them. Also done by the destructor.
  void StoreVariables();

 private:
  enum class PieceKind : std::uint8_t { Text, Constant, Sequence, StartX, Y, LineEndX };
  struct Piece {
    PieceKind Kind;
    std::uint32_t Index;   // Text: offset in texts_; Constant: index in constants_
    std::uint32_t Length;  // Text: length
  };
  struct Line {
    std::vector<Piece> Pieces;
    bool UsesSequence = false;
  };
  struct Constant {
    std::string Name;  // as written in the template
    std::optional<std::string> Text;
  };
  struct CacheEntry;

  const std::string& ConstantText(std::uint32_t index);
  void AppendCoordinate(double value, int slot, std::string& out);
  void AdvanceSequence();

  std::vector<Line> lines_;
  std::vector<std::uint16_t> plans_[4];  // lines written, by sameY + 2 * strokeMove
  std::string texts_;
  std::vector<Constant> constants_;
  std::unique_ptr<CacheEntry[]> cache_;

  // The sequence number: its text as shown, and as a number once a line has advanced it.
  std::string sequenceText_;
  std::string sequenceShown_;  // letter and text, cut to a placeholder's length
  bool sequenceParsed_ = false;
  std::int64_t sequenceValue_ = 0;
  bool stepParsed_ = false;
  std::int64_t step_ = 0;

  bool moved_ = false;
  double lastStartX_ = 0, lastLineEndX_ = 0, lastY_ = 0;
  bool stored_ = false;
};

}  // namespace pelk
