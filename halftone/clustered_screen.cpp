#include "halftone/clustered_screen.h"

#include "halftone/halftoning.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace pelk {

namespace {

// The order in which four neighbouring cells round their share of dark points.
constexpr int CellOrder[2][2] = {{0, 2}, {3, 1}};

// Whether the direction (ax, ay) comes before (bx, by) going clockwise from straight up
// (rows count downwards), in whole numbers: first the half from up to just before down,
// then the other; within a half, by the sign of the cross product.
bool ClockwiseFromUp(long ax, long ay, long bx, long by) {
  const auto half = [](long x, long y) { return x > 0 || (x == 0 && y < 0) ? 0 : 1; };
  const int ha = half(ax, ay), hb = half(bx, by);
  if (ha != hb) return ha < hb;
  return ax * by - ay * bx > 0;
}

}  // namespace

std::optional<int> ScreenCellOf(std::string_view text) {
  // Written as a level is: one to three digits.
  const std::optional<int> cell = ThresholdLevelOf(text);
  if (!cell || *cell < MinScreenCell || *cell > MaxScreenCell) return std::nullopt;
  return cell;
}

std::optional<int> ScreenAngleOf(std::string_view text) {
  if (text == "0") return 0;
  if (text == "45") return 45;
  return std::nullopt;
}

ClusteredScreen::ClusteredScreen(const ScreenShape& shape)
    : cell_(static_cast<std::uint32_t>(shape.Cell)), angle_(shape.Angle) {
  const int cell = shape.Cell, angle = shape.Angle;
  if (cell < MinScreenCell || cell > MaxScreenCell) {
    throw std::invalid_argument("a screen cell is " + std::to_string(MinScreenCell) + " to " +
                                std::to_string(MaxScreenCell) + " points");
  }
  if (angle != 0 && angle != 45) throw std::invalid_argument("a screen angle is 0 or 45 degrees");
  const int n = cell;
  // Coordinates are doubled, so that every centre and every point lies on whole numbers:
  // point (u, v) of the square at (2u + 1, 2v + 1), its centre at (n, n), its corners at
  // (0 or 2n, 0 or 2n).
  struct Candidate {
    int Kind, DX, DY, X, Y;  // the dot's kind, corner, and centre
  };
  std::vector<Candidate> candidates = {{0, 0, 0, n, n}};
  if (angle == 45) {
    for (int dy = 0; dy < 2; ++dy) {
      for (int dx = 0; dx < 2; ++dx) candidates.push_back({1, dx, dy, 2 * n * dx, 2 * n * dy});
    }
  }
  struct Placed {
    long Distance;
    int OffsetY, OffsetX;
    std::size_t Index;
  };
  std::array<std::vector<Placed>, 2> kinds;
  points_.resize(static_cast<std::size_t>(n) * n);
  for (int v = 0; v < n; ++v) {
    for (int u = 0; u < n; ++u) {
      const int x = 2 * u + 1, y = 2 * v + 1;
      // The nearest dot; between dots at the same distance the one of the smaller row,
      // then of the smaller column, so that every cell has the same shape.
      const Candidate* best = nullptr;
      long bestDistance = 0;
      for (const Candidate& c : candidates) {
        const long d = static_cast<long>(x - c.X) * (x - c.X) + static_cast<long>(y - c.Y) * (y - c.Y);
        if (!best || d < bestDistance || (d == bestDistance && (c.Y < best->Y || (c.Y == best->Y && c.X < best->X)))) {
          best = &c;
          bestDistance = d;
        }
      }
      const std::size_t index = static_cast<std::size_t>(v) * n + u;
      Point& p = points_[index];
      p.Kind = static_cast<std::uint8_t>(best->Kind);
      p.CellDX = static_cast<std::uint8_t>(best->DX);
      p.CellDY = static_cast<std::uint8_t>(best->DY);
      kinds[best->Kind].push_back({bestDistance, y - best->Y, x - best->X, index});
    }
  }
  for (int kind = 0; kind < 2; ++kind) {
    std::vector<Placed>& placed = kinds[kind];
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
      if (a.Distance != b.Distance) return a.Distance < b.Distance;
      // Turned by 45 degrees, so that the order starts up and to the left.
      return ClockwiseFromUp(a.OffsetX - a.OffsetY, a.OffsetX + a.OffsetY, b.OffsetX - b.OffsetY,
                             b.OffsetX + b.OffsetY);
    });
    for (std::size_t r = 0; r < placed.size(); ++r) points_[placed[r].Index].Rank = static_cast<std::uint16_t>(r);
    const long k = static_cast<long>(placed.size());
    for (int b = 0; b < 4; ++b) {
      for (int level = 0; level < 256; ++level) {
        darkCounts_[kind][b][level] = static_cast<std::uint16_t>((8 * k * (255 - level) + 255 * (2 * b + 1)) / 2040);
      }
    }
  }
}

int ClusteredScreen::OrderOf(std::uint64_t cellX, std::uint64_t cellY) {
  // The dots about the squares' centres, and those about their corners, each take every
  // order in turn over two squares by two, so that both kinds of cell (whose sizes differ
  // by a point for an odd cell) keep their share.
  return CellOrder[cellY % 2][cellX % 2];
}

}  // namespace pelk
