#include "halftone/clustered_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "halftone/halftoning.h"
#include "testing/memory_picture.h"

namespace pelk {
namespace {

// The raster of a picture under the screen, as rows of '#' (dark) and '.' (light).
std::vector<std::string> Screened(const MemoryPictureLevels& picture, const ScreenShape& shape) {
  Halftoner halftoner(HalftoneMethod::Clustered, DefaultThresholdLevel, picture.Width, shape);
  std::vector<std::uint8_t> bits(halftoner.RowBytes());
  std::vector<std::string> rows;
  for (std::uint32_t y = 0; y < picture.Height; ++y) {
    halftoner.HalftoneRow(picture.Levels.data() + static_cast<std::size_t>(y) * picture.Width, bits.data());
    std::string row;
    for (std::uint32_t x = 0; x < picture.Width; ++x) row += (bits[x / 8] >> (7 - x % 8)) & 1 ? '.' : '#';
    rows.push_back(row);
  }
  return rows;
}

std::size_t DarkPoints(const std::vector<std::string>& rows) {
  std::size_t dark = 0;
  for (const std::string& row : rows) dark += static_cast<std::size_t>(std::count(row.begin(), row.end(), '#'));
  return dark;
}

// Groups of dark points that touch along a row or a column.
std::size_t Clusters(std::vector<std::string> rows) {
  std::size_t clusters = 0;
  std::vector<std::pair<std::size_t, std::size_t>> stack;
  for (std::size_t y = 0; y < rows.size(); ++y) {
    for (std::size_t x = 0; x < rows[y].size(); ++x) {
      if (rows[y][x] != '#') continue;
      ++clusters;
      stack.push_back({y, x});
      rows[y][x] = '.';
      while (!stack.empty()) {
        const auto [py, px] = stack.back();
        stack.pop_back();
        const auto visit = [&](std::size_t qy, std::size_t qx) {
          if (qy < rows.size() && qx < rows[qy].size() && rows[qy][qx] == '#') {
            rows[qy][qx] = '.';
            stack.push_back({qy, qx});
          }
        };
        visit(py + 1, px), visit(py - 1, px), visit(py, px + 1), visit(py, px - 1);
      }
    }
  }
  return clusters;
}

MemoryPictureLevels Ramp(std::uint32_t width, std::uint32_t height) {
  MemoryPictureLevels picture{width, height, {}};
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) picture.Levels.push_back(static_cast<std::uint8_t>(255 * x / (width - 1)));
  }
  return picture;
}

TEST(ClusteredScreenTest, GoldenRastersOfARamp) {
  // Levels 255 x / 23 from the left. Worked for column 6 of row 0 under the square cells
  // of 4: level 66, the cell's order b = 2, d = floor((8 x 16 x 189 + 255 x 5) / 2040) = 12,
  // and the point, (1, -3) half points from the centre, is of the second ring (ranks 4 to
  // 11): dark; column 7 is a corner of its cell (ranks 12 to 15): light.
  struct Case {
    ScreenShape Shape;
    std::vector<std::string> Raster;
  };
  for (const Case& c : {
           Case{{4, 0},
                {"#######..##..##.........", "########.###.##..##..#..", "########.###.##..##.....",
                 "###..##...#.............", "#######..##..##..#......", "########.###.##..##..#..",
                 "############.##..##.....", "###..##..##.............", "#######..##..##.........",
                 "########.###.##..##..#.."}},
           Case{{4, 45},
                {"##.###.###.##...........", "#######..##..##..#...#..", "####.###.##..##.........",
                 "#####.###..##..##..#....", "##.###.###.##...#.......", "#######.###..##..##..#..",
                 "####.###.###..#.........", "#####.###..##..##..#....", "##.###.###.##...........",
                 "#######..##..##..#...#.."}},
           Case{{5, 45},
                {"#######..##...##........", "#########..##....#......", "####..###..###...##.....",
                 "###########.#.#..#......", "###.###..###..##...##...", "###.###..##...##........",
                 "#########..##....#......", "#####.###..###...##...#.", "###########.#.#.........",
                 "###.###..##...##...#...."}},
       }) {
    SCOPED_TRACE(std::to_string(c.Shape.Cell) + " at " + std::to_string(c.Shape.Angle));
    EXPECT_EQ(Screened(Ramp(24, 10), c.Shape), c.Raster);
  }
}

TEST(ClusteredScreenTest, AFlatGreyKeepsItsShareOfDarkPointsForEveryCell) {
  for (int cell = MinScreenCell; cell <= MaxScreenCell; ++cell) {
    for (int angle : {0, 45}) {
      SCOPED_TRACE(std::to_string(cell) + " at " + std::to_string(angle));
      // Two squares by two: every cell's rounding order as often as the others.
      const auto size = static_cast<std::uint32_t>(4 * cell);
      std::size_t previous = size * size + 1;
      for (int level = 0; level < 256; ++level) {
        SCOPED_TRACE(level);
        const std::size_t dark = DarkPoints(Screened(FlatGrey(size, size, static_cast<std::uint8_t>(level)), {cell, angle}));
        EXPECT_NEAR(100.0 * static_cast<double>(dark) / (size * size), (255 - level) * 100.0 / 255, 2.0);
        EXPECT_LE(dark, previous);
        previous = dark;
      }
    }
  }
}

TEST(ClusteredScreenTest, AtHalfGreyTheDarkPointsGatherInOneDotPerCell) {
  // Cells of 5 at 0 degrees are the exception: their dot, centred on a point, reaches
  // the edge of the cell at half grey.
  for (int cell : {4, 6, 7, 8, 12, 16}) {
    for (int angle : {0, 45}) {
      SCOPED_TRACE(std::to_string(cell) + " at " + std::to_string(angle));
      const auto size = static_cast<std::uint32_t>(2 * cell * (96 / cell));
      const double cells = static_cast<double>(size) * size / (cell * cell) * (angle == 45 ? 2 : 1);
      const auto clusters = static_cast<double>(Clusters(Screened(FlatGrey(size, size, 128), {cell, angle})));
      // At 45 degrees the cells cut by the picture's edges count twice.
      EXPECT_GE(clusters, cells);
      EXPECT_LE(clusters, cells * 1.15);
    }
  }
}

TEST(ClusteredScreenTest, RefusesCellsAndAnglesOutOfRange) {
  EXPECT_EQ(ScreenCellOf("4"), 4);
  EXPECT_EQ(ScreenCellOf("32"), 32);
  for (const char* text : {"3", "33", "", "6.0", "+6", "0006"}) EXPECT_EQ(ScreenCellOf(text), std::nullopt) << text;
  EXPECT_EQ(ScreenAngleOf("0"), 0);
  EXPECT_EQ(ScreenAngleOf("45"), 45);
  EXPECT_EQ(ScreenAngleOf("30"), std::nullopt);
  EXPECT_THROW(ClusteredScreen({3, 45}), std::invalid_argument);
  EXPECT_THROW(ClusteredScreen({6, 30}), std::invalid_argument);
}

}  // namespace
}  // namespace pelk
