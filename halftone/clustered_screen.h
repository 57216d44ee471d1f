#pragma once
// The clustered-dot screen: the raster divided into cells, in each a round dot that grows
// from the cell's centre as the cell darkens, so that a drill or punch of one size can
// follow it (dots gather instead of scattering). Everything is whole numbers: the same
// raster on every build.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace pelk {

inline constexpr int DefaultScreenCell = 6;
inline constexpr int MinScreenCell = 4;
inline constexpr int MaxScreenCell = 32;
inline constexpr int DefaultScreenAngle = 45;

/// The cells of a clustered screen.
struct ScreenShape {
  int Cell = DefaultScreenCell;    // points from one dot to the next along a row
  int Angle = DefaultScreenAngle;  // 0 or 45 degrees
  bool operator==(const ScreenShape&) const = default;
};

/// A cell size written as a whole number (one to three digits) of MinScreenCell to
/// MaxScreenCell points.
std::optional<int> ScreenCellOf(std::string_view text);
/// A screen angle written as "0" or "45".
std::optional<int> ScreenAngleOf(std::string_view text);

/// The screen of cells `cell` points apart along the rows and columns, turned by `angle`
/// (0 or 45) degrees. With 0 the cells are the squares of cell x cell points from the top
/// left corner. With 45 the dots sit at the centres of those squares and at their corners,
/// and each cell is the diamond of the points nearest its dot.
///
/// A point belongs to the nearest dot; between dots at the same distance to the one of the
/// smaller row, then of the smaller column. Within a cell the points are ranked by their
/// squared distance to the dot's centre, then clockwise from up and to the left (ties in that
/// fixed order, so the dot grows round and touches no neighbour early), rank 0 the
/// nearest. A cell of K points whose dot darkens d of them at level L has
///   d = floor((8 K (255 - L) + 255 (2 b + 1)) / 2040),
/// b (0 to 3) the entry of the 2 x 2 matrix [0 2 / 3 1] at (square row mod 2, square
/// column mod 2) of the square whose centre, or upper left corner, is the dot's: four
/// neighbouring cells round K (255 - L) / 255 each their own way, so a flat grey keeps its
/// share of dark points. A point of rank r is dark when r < d, L the point's own level.
class ClusteredScreen {
 public:
  /// Throws std::invalid_argument for a cell or angle outside the ranges above.
  explicit ClusteredScreen(const ScreenShape& shape);

  /// Whether the point at `column` of raster row `row` (both from the top left) is dark
  /// at level `level`.
  bool Dark(std::uint64_t row, std::uint32_t column, std::uint8_t level) const {
    const Point& p = points_[static_cast<std::size_t>(row % cell_) * cell_ + column % cell_];
    const std::uint64_t cellX = column / cell_ + p.CellDX, cellY = row / cell_ + p.CellDY;
    return p.Rank < darkCounts_[p.Kind][OrderOf(cellX, cellY)][level];
  }

  int Cell() const { return static_cast<int>(cell_); }
  int Angle() const { return angle_; }

 private:
  // A point of the cell x cell square: the rank in its cell, which kind of cell (0 the
  // square's own, 1 the one about its corners) and, for a corner cell, which corner
  // (0 or 1 squares on in X and Y).
  struct Point {
    std::uint16_t Rank = 0;
    std::uint8_t Kind = 0;
    std::uint8_t CellDX = 0, CellDY = 0;
  };
  // The rounding order b of the cell about the square, or the corner, (cellX, cellY).
  static int OrderOf(std::uint64_t cellX, std::uint64_t cellY);

  std::uint32_t cell_;
  int angle_;
  std::vector<Point> points_;
  // How many points of a cell of each kind are dark, by its rounding order and level.
  std::uint16_t darkCounts_[2][4][256] = {};
};

}  // namespace pelk
