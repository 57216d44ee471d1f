#include "generation/grey_depth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "generation/generation_run.h"
#include "generation/job_checks.h"
#include "generation/job_setup.h"
#include "job/job.h"
#include "order/ordered_run.h"
#include "generation/raster_scan.h"
#include "moves/time_estimate.h"
#include "halftone/grey_raster.h"
#include "model/files.h"
#include "model/job_model.h"
#include "model/picture_state.h"
#include "postprocessor/format_settings.h"
#include "postprocessor/post_processor_file.h"
#include "testing/memory_picture.h"
#include "testing/move_job.h"
#include "testing/state_reset.h"
#include "testing/temp_folder.h"
#include "toolpath/move_list_file.h"
#include "toolpath/toolpath_moves.h"
#include "toolpath/toolpath_raster.h"

namespace pelk {
namespace {

// Each dot on a line of its own with its depth in six decimals; the work's deepest depth
// in the header, the depth field's after the moves.
constexpr const char* DepthPostProcessor =
    "{format\r\n[ext]txt\r\n[xy]x0|d3|\r\n[z]x0|d6|\r\n}\r\n{header\r\nzmin [zmin]\r\n}\r\n"
    "{moving\r\n[xa] [ya] [zd]\r\n}\r\n{pgmend\r\nzd [zd]\r\n}\r\n";

class GreyDepthTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Parameters = DefaultParameters();
    Parameters.Edits[2] = Parameters.Edits[5] = "50";     // rapid X and Y
    Parameters.Edits[21] = Parameters.Edits[22] = "500";  // their accelerations
    Parameters.Boxes[11] = false, Parameters.Boxes[12] = true;  // points
    Folder.Enter();
  }

  // Converts the picture as pelk-gen does for depth from the grey: its raster and its grey.
  void UsePicture(const MemoryPictureLevels& picture, bool machineWhite = false) {
    RasterChoice choice;
    WriteGreyRaster("raster.bmp", "grey.pgm", MemoryPictureOpener{picture}, choice, machineWhite, "picture.png");
    PicturePath = "raster.bmp";
    DotDepths.Mode = DotDepth::Grey;
    DotDepths.GreyPath = "grey.pgm";
  }
  std::string Generate(ScanPath path, MoveListener* listener = nullptr) {
    Job job;
    LoadPostProcessorText(DepthPostProcessor, "depth.pkp", job.PostProcessor);
    job.PicturePath = PicturePath;  // as UsePicture set it
    job.Parameters = Parameters;
    job.DotDepths = DotDepths;  // as UsePicture and the test set them
    job.Order = Order;
    job.Output = "part";
    RunOptions options;
    options.Path = path;
    options.TimeTravel = false;
    RunCallbacks callbacks;
    callbacks.Moves = listener;
    LastRun = PrepareJob(job);
    Last = RunPreparedJob(job, LastRun, options, callbacks);
    EXPECT_TRUE(Last.Written);
    return ReadWholeFile("part.txt");
  }
  long double MoveTime(double d) const { return pelk::MoveTime(d, LastRun.Timing); }
  long double MoveTime(double d, const TimeModel& timing, long double cycleZ) const {
    return pelk::MoveTime(d, timing, cycleZ);
  }
  // The frame of the last run, drawn with the tool of DotDepths.
  JobFrame Frame() const {
    JobFrame frame = Last.Frame;
    frame.ToolAngle = DotDepths.ToolAngle;
    return frame;
  }

  TempFolder Folder;
  ParameterSet Parameters;
  std::string PicturePath;
  DotDepthOptions DotDepths;
  OrderOptions Order;
  RunContext LastRun;  // the state the last run ran with
  RunResult Last;
};

// Every level once: level 16 r + c at row r (from the top) and column c.
MemoryPictureLevels EveryLevel() {
  MemoryPictureLevels picture{16, 16, {}};
  for (int level = 0; level < 256; ++level) picture.Levels.push_back(static_cast<std::uint8_t>(level));
  return picture;
}

// The depth -sqrt(k / 255) in six decimals, worked out apart from the run.
std::string SixDecimals(int darkness) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", -std::sqrt(static_cast<double>(darkness) / 255));
  std::string shown = text;
  while (shown.back() == '0') shown.pop_back();
  if (shown.back() == '.') shown.pop_back();
  return shown;
}

TEST_F(GreyDepthTest, ARampOfEveryLevelGivesEveryDepthOnBothPaths) {
  UsePicture(EveryLevel());
  // Worked by hand (depth field -1): sqrt(1 / 255) = 0.0626224..., sqrt(64 / 255) =
  // 0.5009794..., sqrt(128 / 255) = 0.7084919..., sqrt(191 / 255) = 0.8654591...,
  // sqrt(254 / 255) = 0.9980372...
  EXPECT_EQ(SixDecimals(1), "-0.062622");
  EXPECT_EQ(SixDecimals(64), "-0.500979");
  EXPECT_EQ(SixDecimals(128), "-0.708492");
  EXPECT_EQ(SixDecimals(191), "-0.865459");
  EXPECT_EQ(SixDecimals(254), "-0.998037");
  // The rows bottom first, left to right; the point of level 255 (no darkness) is no dot.
  std::string expected = "zmin -1\r\n";
  for (int row = 0; row < 16; ++row) {
    for (int column = 0; column < 16; ++column) {
      const int level = 16 * (15 - row) + column;
      if (level == 255) continue;
      char place[32];
      std::snprintf(place, sizeof place, "%.3g %.3g ", column * 0.5, row * 0.5);
      expected += place + SixDecimals(255 - level) + "\r\n";
    }
  }
  expected += "zd -1\r\n";
  EXPECT_EQ(Generate(ScanPath::Straightforward), expected);
  const long double straightforward = Last.Estimate;
  EXPECT_EQ(Generate(ScanPath::Fast), expected);
  EXPECT_EQ(Last.Estimate, straightforward);
}

TEST_F(GreyDepthTest, ShallowerDotsThanTheLeastDepthAreLeftOutAndTheDeepestIsZmin) {
  // Darkness below 255 / 4 is shallower than 0.5 of a depth field of -1; level 100 is
  // darkness 155, at sqrt(155 / 255) = 0.7796434...
  UsePicture(GreyRows({{255, 192, 191, 100, 0}}));
  DotDepths.MinDepth = 0.5L;
  EXPECT_EQ(Generate(ScanPath::Fast), "zmin -1\r\n1 0 -0.500979\r\n1.5 0 -0.779643\r\n2 0 -1\r\nzd -1\r\n");
  // Without its darkest point the work's deepest dot is its next one.
  UsePicture(GreyRows({{255, 192, 191, 100}}));
  EXPECT_EQ(Generate(ScanPath::Straightforward), "zmin -0.779643\r\n1 0 -0.500979\r\n1.5 0 -0.779643\r\nzd -1\r\n");
  // With white machined the lightest points are the deepest.
  DotDepths.MinDepth = 0;
  Parameters.Boxes[9] = true, Parameters.Boxes[10] = false;
  UsePicture(GreyRows({{255, 0, 64}}), true);
  EXPECT_EQ(Generate(ScanPath::Fast), "zmin -1\r\n0 0 -1\r\n1 0 -0.500979\r\nzd -1\r\n");
}

TEST_F(GreyDepthTest, ABlackPictureIsTheProgramAndTheTimesOfTheDepthField) {
  // Every dot at the depth field: the same bytes and times as the field's depth.
  const MemoryPictureLevels black = FlatGrey(7, 3, 0);
  UsePicture(black);
  MoveListeners none;
  const std::string grey = Generate(ScanPath::Fast);
  const long double greyTime = Last.Estimate;
  DotDepths = {};
  EXPECT_EQ(Generate(ScanPath::Fast), grey);
  EXPECT_EQ(Last.Estimate, greyTime);
}

TEST_F(GreyDepthTest, EveryDotCountsItsOwnZTravel) {
  UsePicture(GreyRows({{0, 128, 250}, {64, 255, 191}}));
  HeardMoves heard;
  Generate(ScanPath::Straightforward, &heard);
  ASSERT_EQ(heard.Moves.size(), 5u);
  long double sum = 0;
  double previousY = LastRun.Scan.OffsetY - 1;
  for (const MachineMove& move : heard.Moves) {
    ASSERT_TRUE(move.OwnDepth);
    const double length = MoveLength(previousY, move.Y, previousY == move.Y, false, move.StartX, move.EndX);
    EXPECT_EQ(move.Time, MoveTime(length, LastRun.Timing, CycleZAt(move.Z, LastRun.Timing)));
    // A shallower plunge is quicker than one to the depth field.
    if (move.Z > -1) {
      EXPECT_LT(move.Time, MoveTime(length)) << move.Z;
    }
    sum += move.Time;
    previousY = move.Y;
  }
  EXPECT_EQ(Last.Estimate, sum);
  EXPECT_EQ(heard.Moves[0].Z, static_cast<double>(GreyDotDepth(-1, 255 - 64)));
}

TEST_F(GreyDepthTest, TheShortestOrderOrdersTheDotsWithTheirDepths) {
  MemoryPictureLevels picture{12, 6, {}};
  for (std::uint32_t i = 0; i < 72; ++i) picture.Levels.push_back(static_cast<std::uint8_t>(i * 37 % 256));
  UsePicture(picture);
  Parameters.Boxes[6] = Parameters.Boxes[8] = false, Parameters.Boxes[7] = true;  // left to right
  const std::string rows = Generate(ScanPath::Fast);
  Order.Order = MoveOrder::Shortest;
  const std::string shortest = Generate(ScanPath::Fast);
  ASSERT_TRUE(Last.Order.Reordered) << Last.Order.Note;
  const auto sortedLines = [](const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find("\r\n", at);
      lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    std::sort(lines.begin(), lines.end());
    return lines;
  };
  EXPECT_NE(shortest, rows);
  EXPECT_EQ(sortedLines(shortest), sortedLines(rows));
}

TEST_F(GreyDepthTest, TheChecksTakeTheDeepestDot) {
  RunContext run;
  CopyParametersToJob(run, Parameters);
  run.Params.SafeZText = "2";
  run.Params.DepthZText = "3";  // not below the safety level
  const auto depthFindings = [&run](const std::optional<long double>& deepest) {
    std::size_t found = 0;
    for (const JobFinding& finding : CheckJob(run, 4, 4, deepest))
      found += finding.Kind == FindingKind::DepthNotBelowSafety;
    return found;
  };
  EXPECT_EQ(depthFindings(std::nullopt), 1u);
  EXPECT_EQ(depthFindings(2.5L), 1u);
  EXPECT_EQ(depthFindings(1.5L), 0u);
}

TEST_F(GreyDepthTest, TheDrawingsShowEveryDotAtTheDiameterOfTheTool) {
  // Darkness 255, 191, 64 and none: depths -1, -0.8654..., -0.5009..., no dot.
  UsePicture(GreyRows({{255, 255, 255, 255}, {0, 64, 191, 255}, {255, 255, 255, 255}}));
  DotDepths.ToolAngle = 60;
  Parameters.Edits[9] = Parameters.Edits[10] = "2";  // the pitch
  SvgMoves svg;
  ToolpathMoves drawn(TravelModel{{50, 500}, {50, 500}, 1});
  MoveListeners both{&svg, &drawn};
  Generate(ScanPath::Fast, &both);
  const std::string text = SvgDrawing(svg.Moves(), Frame());
  const std::regex circle("<circle cx=\"([^\"]+)\" cy=\"([^\"]+)\" r=\"([^\"]+)\"");
  std::vector<std::vector<double>> circles;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), circle); it != std::sregex_iterator(); ++it) {
    circles.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3])});
  }
  // r = |depth| x tan(30 degrees) = sqrt(k / 255) / sqrt(3).
  const double expected[3][3] = {{0, 2, 1 / std::sqrt(3.0)},
                                 {2, 2, std::sqrt(191 / 255.0) / std::sqrt(3.0)},
                                 {4, 2, std::sqrt(64 / 255.0) / std::sqrt(3.0)}};
  ASSERT_EQ(circles.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(circles[i][0], expected[i][0]);
    EXPECT_EQ(circles[i][1], expected[i][1]);
    EXPECT_NEAR(circles[i][2], expected[i][2], 1e-12) << i;
  }
  EXPECT_EQ(text.find("id=\"travel\""), std::string::npos);  // the panel, not the path
  // The sizes beside the pitch (2): the darkest dot is 2 / sqrt(3) wide, apart from its
  // neighbours; with a tool of 150 degrees 2 tan(75 degrees) = 7.46... wide, into them.
  const DotSizes sizes = drawn.SizesOfDots(Frame());
  ASSERT_TRUE(sizes.Any);
  EXPECT_NEAR(sizes.Largest, 2 / std::sqrt(3.0), 1e-6);
  EXPECT_NEAR(sizes.Smallest, 2 * std::sqrt(64 / 255.0) / std::sqrt(3.0), 1e-6);
  EXPECT_FALSE(sizes.Overlap);
  DotDepths.ToolAngle = 150;
  EXPECT_TRUE(drawn.SizesOfDots(Frame()).Overlap);
  // In pixels the darker dots cover more of the material.
  DotDepths.ToolAngle = 60;
  const RgbaImage image = DrawWholeJob(drawn, Frame(), 400);
  double l, b, r, t;
  JobExtent(drawn, Frame(), l, b, r, t);
  const ViewTransform view = FitView(l, b, r, t, image.Width, image.Height);
  const int near = static_cast<int>(0.7 * view.PixelsPerMm);  // 0.7 mm about each point
  // The ink about a point, in pixels: each grey pixel by how far it is from the material's
  // colour (0xe0ddd5) towards the ink's (0x1c1c1c); the red axes are no grey.
  const auto darkAround = [&](double x) {
    double dark = 0;
    for (int v = -near; v <= near; ++v) {
      for (int u = -near; u <= near; ++u) {
        const int px = static_cast<int>(view.PixelX(x)) + u, py = static_cast<int>(view.PixelY(2)) + v;
        EXPECT_TRUE(px >= 0 && px < image.Width && py >= 0 && py < image.Height);
        if (!(px >= 0 && px < image.Width && py >= 0 && py < image.Height)) return -1.0;
        const std::uint32_t p = image.Pixels[static_cast<std::size_t>(py) * image.Width + static_cast<std::size_t>(px)];
        const int red = p & 0xFF, green = (p >> 8) & 0xFF, blue = (p >> 16) & 0xFF;
        if (std::abs(red - green) > 0x10 || std::abs(green - blue) > 0x18) continue;
        dark += std::max(0, 0xE0 - red) / static_cast<double>(0xE0 - 0x1C);
      }
    }
    return dark;
  };
  // Each dot's area in pixels: pi r^2 = pi k / 255 / 3 mm^2.
  const double pixels = view.PixelsPerMm * view.PixelsPerMm * 3.14159265 / 3;
  EXPECT_NEAR(darkAround(0) / pixels, 1, 0.05);
  EXPECT_NEAR(darkAround(2) / pixels, 191 / 255.0, 0.05);
  EXPECT_NEAR(darkAround(4) / pixels, 64 / 255.0, 0.05);
  EXPECT_EQ(darkAround(6), 0);
}

TEST_F(GreyDepthTest, FromAfarAFlatGreyIsOneEvenTone) {
  // A flat grey 1 mm apart, drawn at 1.37 pixels a mm: the dots fall two into some pixel
  // columns and rows and one into the others. Every pixel of the work area is still as
  // dark as the dots' share of the area, with dots narrower than a pixel and wider.
  UsePicture(FlatGrey(80, 50, 128));
  Parameters.Edits[9] = Parameters.Edits[10] = "1";  // the pitch
  for (const double angle : {32.0, 62.0}) {
    SCOPED_TRACE(angle);
    DotDepths.ToolAngle = angle;
    ToolpathMoves drawn(TravelModel{{50, 500}, {50, 500}, 1});
    Generate(ScanPath::Fast, &drawn);
    const JobFrame frame = Frame();
    double l, b, r, t;
    JobExtent(drawn, frame, l, b, r, t);
    const RgbaImage image = DrawWholeJob(drawn, frame, 130);
    const ViewTransform view = FitView(l, b, r, t, image.Width, image.Height);
    ASSERT_NEAR(view.PixelsPerMm, 1.37, 0.05);
    const double diameter = drawn.SizesOfDots(frame).Largest * view.PixelsPerMm;
    EXPECT_TRUE(angle < 45 ? diameter < 1 : diameter > 1) << diameter;
    // Each pixel by how far it is from the material's colour (0xe0ddd5) towards the
    // ink's (0x1c1c1c); the marks of the first and the last dot are no grey.
    std::vector<double> dark;
    for (int y = static_cast<int>(view.PixelY(frame.Top)) + 2; y < static_cast<int>(view.PixelY(frame.Bottom)) - 2; ++y) {
      for (int x = static_cast<int>(view.PixelX(frame.Left)) + 2; x < static_cast<int>(view.PixelX(frame.Right)) - 2; ++x) {
        const std::uint32_t p = image.Pixels[static_cast<std::size_t>(y) * image.Width + static_cast<std::size_t>(x)];
        const int red = p & 0xFF, green = (p >> 8) & 0xFF, blue = (p >> 16) & 0xFF;
        if (std::abs(red - green) > 0x10 || std::abs(green - blue) > 0x18) continue;
        dark.push_back((0xE0 - red) / static_cast<double>(0xE0 - 0x1C));
      }
    }
    ASSERT_GT(dark.size(), 4000u);
    const double share = 3.14159265 * diameter * diameter / 4 / (view.PixelsPerMm * view.PixelsPerMm);
    const auto [lightest, darkest] = std::minmax_element(dark.begin(), dark.end());
    EXPECT_NEAR(*lightest, share, 0.02);
    EXPECT_NEAR(*darkest, share, 0.02);
    // Zoomed far in and far out, the dots' pixel numbers go beyond an int: those out of
    // the view are left out, and far in the first dot covers the view about its centre.
    const double firstX = view.PixelX(drawn.StartX()[0]), firstY = view.PixelY(drawn.Y()[0]);
    for (const double zoom : {1e12, 1e-12}) {
      ViewTransform far = view;
      far.ZoomAround(firstX, firstY, zoom);
      RgbaImage drawnFar;
      DrawToolpath(drawn, drawn.Size(), frame, far, drawnFar);
      ASSERT_EQ(drawnFar.Pixels.size(), image.Pixels.size());
      if (zoom > 1) {
        const int u = static_cast<int>(firstX) + 4, v = static_cast<int>(firstY) + 4;
        EXPECT_EQ(drawnFar.Pixels[static_cast<std::size_t>(v) * image.Width + static_cast<std::size_t>(u)], 0xFF1C1C1Cu);
      }
    }
  }
}

TEST(DotDiameterTest, IsTwiceTheDepthTimesTheTangentOfHalfTheAngle) {
  EXPECT_DOUBLE_EQ(DotDiameter(-0.5, 90), 1.0);
  EXPECT_NEAR(DotDiameter(-1, 60), 2 / std::sqrt(3.0), 1e-15);
  EXPECT_NEAR(DotDiameter(0.25, 120), 0.5 * std::sqrt(3.0), 1e-15);
}

}  // namespace
}  // namespace pelk
