#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <random>
#include <regex>

#include "generation/generation_run.h"
#include "generation/job_setup.h"
#include "model/files.h"
#include "model/job_model.h"
#include "model/parameter_set.h"
#include "model/picture_state.h"
#include "moves/time_estimate.h"
#include "order/ordered_run.h"
#include "postprocessor/format_settings.h"
#include "postprocessor/post_processor_file.h"
#include "testing/bmp_builder.h"
#include "testing/move_job.h"
#include "testing/state_reset.h"
#include "testing/temp_folder.h"
#include "toolpath/move_list_file.h"
#include "toolpath/toolpath_moves.h"
#include "toolpath/toolpath_raster.h"
#include "travel/travel_time.h"

namespace pelk {
namespace {

// The rapid speeds and accelerations the fixture sets.
const TravelModel RapidModel{{50, 500}, {50, 500}, 1};

class ToolpathTest : public MoveJobTest {
 protected:
  // Runs the job with its listener.
  void RunJob(const std::vector<std::string>& rows, MoveListener& listener) {
    ASSERT_TRUE(RunMoveJob(rows, listener));
  }

  static std::vector<std::string> RandomPicture(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::string> rows(height, std::string(width, '0'));
    for (std::string& row : rows) {
      for (char& c : row) c = random() % 3 == 0 ? '0' : '1';  // a third of the pixels black ('0')
    }
    return rows;
  }
};

TEST_F(ToolpathTest, TheClockOfMovesTakenAtOnceSumsAsMoveByMove) {
  // The points and the strokes of a row are told at once on the fast path: the clock that
  // takes them so must come to the very same sums as one that takes every move on its own.
  struct Case { const char* Pitch; bool Shift; bool Join; int Width, Height; };
  // With a shift every move to a point is a stroke, told on its own.
  for (Case c : {Case{"0.5", false, false, 70, 9}, Case{"0.1", false, false, 70, 9}, Case{"0.3", false, false, 70, 9},
                 Case{"0.5", true, false, 160, 90}, Case{"0.1", false, false, 400, 400},
                 Case{"0.3", false, true, 70, 9}, Case{"0.1", true, true, 400, 400}}) {
    SCOPED_TRACE(std::string(c.Pitch) + (c.Shift ? ", shift" : "") + (c.Join ? ", joined" : ", points"));
    Parameters.Edits[9] = Parameters.Edits[10] = c.Pitch;
    Parameters.Boxes[22] = c.Shift, Parameters.Edits[8] = "0.1";
    Parameters.Boxes[11] = c.Join, Parameters.Boxes[12] = !c.Join;
    Parameters.Boxes[7] = false, Parameters.Boxes[6] = true;    // alternating rows
    TravelClockListener batched(TravelModel{{50, 500}, {40, 300}, 1.5});
    HeardMoves heard;
    MoveListeners both{&batched, &heard};
    RunJob(RandomPicture(c.Width, c.Height, 7), both);
    TravelClock oneByOne(TravelModel{{50, 500}, {40, 300}, 1.5});
    oneByOne.UseTimeModel(LastRun.Timing);
    for (const MachineMove& m : heard.Moves) oneByOne.AddMove(m.StartX, m.Y, m.EndX);
    EXPECT_EQ(batched.Clock.Moves(), oneByOne.Moves());
    EXPECT_EQ(batched.Clock.Total(), oneByOne.Total());
    EXPECT_EQ(batched.Clock.TravelTime(), oneByOne.TravelTime());
    EXPECT_EQ(batched.Clock.TravelLength(), oneByOne.TravelLength());
  }
}

TEST_F(ToolpathTest, TheReadmesExampleWorkedByHand) {
  // The window's defaults: (0, 0), (3, 0) and (3, 0.5) at a pitch of 0.5.
  Parameters = DefaultParameters();
  TravelClockListener clock(TravelModel{{5000, 200}, {5000, 200}, 1});
  RunJob({"1111110", "0111110"}, clock);
  const double cycle = 2 * std::sqrt(3.0 / 200);
  EXPECT_NEAR(static_cast<double>(Last.Estimate), 2 * std::sqrt(1.0 / 200) + cycle + cycle + 0.1 + cycle, 1e-12);
  EXPECT_NEAR(static_cast<double>(Last.Estimate), 0.9763, 5e-5);
  EXPECT_NEAR(static_cast<double>(clock.Clock.Total()), 1.0798, 5e-5);
  EXPECT_NEAR(static_cast<double>(clock.Clock.TravelTime()), 0.3449, 5e-5);
}

TEST_F(ToolpathTest, TheTimesAtAMomentAreThoseOfTheMovesUpToIt) {
  Parameters.Boxes[11] = false, Parameters.Boxes[12] = true;
  ToolpathMoves moves(RapidModel);
  HeardMoves heard;
  MoveListeners both{&moves, &heard};
  RunJob(RandomPicture(90, 80, 3), both);  // some 2400 moves: checkpoints and moves between them
  ASSERT_EQ(moves.Size(), heard.Moves.size());
  ASSERT_GT(moves.Size(), 2100u);
  const TravelModel model = PrepareTravelModel(LastRun.Params);
  for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{1024}, std::size_t{1025},
                        std::size_t{1500}, moves.Size() - 1, moves.Size()}) {
    SCOPED_TRACE(n);
    TravelClock clock(model);
    clock.UseTimeModel(LastRun.Timing);
    long double estimate = 0;
    for (std::size_t i = 0; i < n; ++i) {
      clock.AddMove(heard.Moves[i].StartX, heard.Moves[i].Y, heard.Moves[i].EndX);
      estimate += heard.Moves[i].Time;
    }
    const JobMoment m = moves.At(n);
    EXPECT_EQ(m.Moves, n);
    EXPECT_NEAR(static_cast<double>(m.Estimate), static_cast<double>(estimate), 1e-6);
    EXPECT_NEAR(static_cast<double>(m.WithTravel), static_cast<double>(clock.Total()), 1e-6);
    EXPECT_NEAR(m.TravelLength, clock.TravelLength(), 1e-6);
    EXPECT_EQ(moves.Stroke(n == 0 ? 0 : n - 1), heard.Moves[n == 0 ? 0 : n - 1].Stroke);
  }
  EXPECT_EQ(moves.Total().Estimate, Last.Estimate);  // exact
}

// The elements of an SVG of one name, each as the list of its attributes' values.
std::vector<std::vector<double>> Elements(const std::string& svg, const std::string& name,
                                          std::initializer_list<const char*> attributes) {
  std::vector<std::vector<double>> all;
  const std::regex element("<" + name + " ([^>]*)/>");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), element); it != std::sregex_iterator(); ++it) {
    const std::string body = (*it)[1];
    std::vector<double> values;
    for (const char* attribute : attributes) {
      std::smatch value;
      EXPECT_TRUE(std::regex_search(body, value, std::regex(std::string(" ?") + attribute + "=\"([^\"]*)\"")))
          << body;
      values.push_back(std::stod(value[1]));
    }
    all.push_back(values);
  }
  return all;
}

TEST_F(ToolpathTest, TheSvgHasACircleForEveryPointAndALineForEveryStroke) {
  // Joined strokes and single points, a shift and the repeated rows.
  Parameters.Boxes[21] = true, Parameters.Edits[7] = "0.25";
  Parameters.Boxes[22] = true, Parameters.Edits[8] = "0.1";
  Parameters.Boxes[5] = true, Parameters.Boxes[1] = false;  // the zero point in the centre
  SvgMoves svgMoves;
  HeardMoves heard;
  MoveListeners both{&svgMoves, &heard};
  RunJob({"0110100", "1111011", "0001100"}, both);
  const std::string svg = SvgDrawing(svgMoves.Moves(), Last.Frame);
  std::vector<std::vector<double>> circles, lines;
  for (const MachineMove& m : heard.Moves) {
    if (m.Stroke) {
      lines.push_back({m.StartX, m.Y, m.EndX, m.Y});
    } else {
      circles.push_back({m.StartX, m.Y});
    }
  }
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(Elements(svg, "circle", {"cx", "cy"}), circles);
  EXPECT_EQ(Elements(svg, "line", {"x1", "y1", "x2", "y2"}), lines);
  // Nothing else is a circle or a line.
  const auto count = [&](const std::string& tag) {
    std::size_t n = 0;
    for (std::size_t at = svg.find(tag); at != std::string::npos; at = svg.find(tag, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("<circle"), circles.size());
  EXPECT_EQ(count("<line"), lines.size());
  EXPECT_NE(svg.find("<path id=\"travel\""), std::string::npos);
  EXPECT_NE(svg.find("<path id=\"axes\""), std::string::npos);
}

// The pixels of a PNG as EncodePng writes them (true colour, 8 bits, rows unfiltered): RGB.
std::vector<std::uint8_t> DecodePng(const std::string& bytes, std::uint32_t& width, std::uint32_t& height) {
  const auto number = [&](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 2])) << 8 |
           static_cast<std::uint8_t>(bytes[at + 3]);
  };
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n"));
  std::string packed;
  for (std::size_t at = 8; at + 12 <= bytes.size();) {
    const std::uint32_t length = number(at);
    const std::string type = bytes.substr(at + 4, 4), data = bytes.substr(at + 8, length);
    const std::string typed = bytes.substr(at + 4, 4 + length);
    EXPECT_EQ(number(at + 8 + length), crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size())) << type;
    if (type == "IHDR") {
      width = number(at + 8), height = number(at + 12);
      EXPECT_EQ(data.substr(8), std::string("\x08\x02\x00\x00\x00", 5));
    }
    if (type == "IDAT") packed += data;
    at += 12 + length;
  }
  const std::size_t rowBytes = 1 + 3 * static_cast<std::size_t>(width);
  std::vector<std::uint8_t> raw(rowBytes * height);
  uLongf size = raw.size();
  EXPECT_EQ(uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(packed.data()), packed.size()), Z_OK);
  EXPECT_EQ(size, raw.size());
  std::vector<std::uint8_t> pixels;
  for (std::uint32_t y = 0; y < height; ++y) {
    EXPECT_EQ(raw[y * rowBytes], 0) << "row " << y << " is filtered";
    pixels.insert(pixels.end(), raw.begin() + y * rowBytes + 1, raw.begin() + (y + 1) * rowBytes);
  }
  return pixels;
}

TEST_F(ToolpathTest, ThePngOfASmallJobIsTheExpectedImage) {
  // Points of the lower rows, a joined stretch on top, the zero point at the upper right.
  Parameters.Boxes[3] = true, Parameters.Boxes[1] = false;
  Parameters.Edits[9] = Parameters.Edits[10] = "1";
  ToolpathMoves moves(RapidModel);
  RunJob({"1000001111", "1011111101", "0111101110", "1101011111"}, moves);
  const std::string png = EncodePng(DrawWholeJob(moves, Last.Frame, 240));
  const std::filesystem::path expected = std::filesystem::path(PELK_SOURCE_DIR) / "tests/data/toolpath/small-job.png";
  // A change of the drawing on purpose: PELK_WRITE_EXPECTED=1 writes the new image, to be
  // looked at before it is committed.
  if (std::getenv("PELK_WRITE_EXPECTED")) WriteBinaryFile(expected, png);
  std::uint32_t w = 0, h = 0, ew = 0, eh = 0;
  const std::vector<std::uint8_t> pixels = DecodePng(png, w, h);
  const std::vector<std::uint8_t> wanted = DecodePng(ReadBinaryFile(expected), ew, eh);
  EXPECT_EQ(w, 240u);
  EXPECT_EQ(std::make_pair(w, h), std::make_pair(ew, eh));
  EXPECT_TRUE(pixels == wanted) << "the drawing differs from " << expected;
}

TEST_F(ToolpathTest, DenseAreasAreShownByTheirDensity) {
  // Far away a full area is darker than one machined on every other pixel, and that one
  // is darker than the work area around them, which is not machined.
  // The upper third of the work area is not machined.
  std::vector<std::string> rows(300, std::string(400, '1'));
  for (int r = 100; r < 300; ++r) {
    for (int c = 0; c < 200; ++c) rows[r][c] = '0';                                 // full
    for (int c = 200; c < 400; ++c) rows[r][c] = (r + c) % 2 == 0 ? '0' : '1';  // half
  }
  Parameters.Boxes[11] = false, Parameters.Boxes[12] = true;
  ToolpathMoves moves(RapidModel);
  RunJob(rows, moves);
  const RgbaImage image = DrawWholeJob(moves, Last.Frame, 120);
  const auto brightness = [&](double x, double y) {
    const ViewTransform view = [&] {
      double l, b, r, t;
      JobExtent(moves, Last.Frame, l, b, r, t);
      return FitView(l, b, r, t, image.Width, image.Height);
    }();
    const std::uint32_t p = image.Pixels[static_cast<int>(view.PixelY(y)) * image.Width + static_cast<int>(view.PixelX(x))];
    return (p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF);
  };
  const auto full = brightness(50, 50), half = brightness(150, 50), none = brightness(100, 130);
  EXPECT_LT(full, half);
  EXPECT_LT(half, none);
  // The travel between the moves crosses every pixel of the half area; its orange does not
  // show through: the pixel is the ink over the work area's grey, bluer than it is red.
  for (double x : {120.0, 150.0, 180.0}) {
    double l, b, r, t;
    JobExtent(moves, Last.Frame, l, b, r, t);
    const ViewTransform view = FitView(l, b, r, t, image.Width, image.Height);
    const std::uint32_t p = image.Pixels[static_cast<int>(view.PixelY(50)) * image.Width + static_cast<int>(view.PixelX(x))];
    EXPECT_LT(p & 0xFF, (p >> 16) & 0xFF) << "at " << x << ": " << std::hex << p;
  }
}

TEST_F(ToolpathTest, FromAfarAPitchOfNoWholeNumberOfPixelsShowsNoLines) {
  // 100 x 60 points every one machined, 1.25 pixels apart: every fifth pixel column and
  // row holds no point's centre. Each point covers its pitch, so every pixel inside the
  // work area is fully machined, travel or no travel.
  Parameters.Edits[9] = Parameters.Edits[10] = "1";
  Parameters.Boxes[11] = false, Parameters.Boxes[12] = true;
  ToolpathMoves moves(RapidModel);
  RunJob(std::vector<std::string>(60, std::string(100, '0')), moves);
  const RgbaImage image = DrawWholeJob(moves, Last.Frame, 150);
  double l, b, r, t;
  JobExtent(moves, Last.Frame, l, b, r, t);
  const ViewTransform view = FitView(l, b, r, t, image.Width, image.Height);
  ASSERT_NEAR(view.PixelsPerMm, 1.25, 1e-9);
  const JobFrame frame = Last.Frame;
  int notInk = 0, inside = 0;
  for (int y = static_cast<int>(view.PixelY(frame.Top)) + 2; y < static_cast<int>(view.PixelY(frame.Bottom)) - 2; ++y) {
    for (int x = static_cast<int>(view.PixelX(frame.Left)) + 2; x < static_cast<int>(view.PixelX(frame.Right)) - 2; ++x) {
      ++inside;
      // The marks of the first and the last move are drawn over it.
      const std::uint32_t p = image.Pixels[static_cast<std::size_t>(y) * image.Width + x];
      notInk += p != 0xFF7E231Au && p != 0xFF327D2Eu && p != 0xFF2828C6u;
    }
  }
  EXPECT_GT(inside, 5000);
  EXPECT_EQ(notInk, 0);
}

TEST_F(ToolpathTest, CoordinatesFarBeyondEveryPixelDrawNothingOfThem) {
  // Coordinates of billions of mm, and views zoomed far in: pixel numbers beyond an int.
  for (const char* pitch : {"1e9", "1e12"}) {
    SCOPED_TRACE(pitch);
    Parameters.Edits[9] = Parameters.Edits[10] = pitch;
    Parameters.Boxes[5] = true, Parameters.Boxes[1] = false;
    ToolpathMoves moves(RapidModel);
    SvgMoves svg;
    MoveListeners both{&moves, &svg};
    RunJob({"0101", "1010"}, both);
    const RgbaImage image = DrawWholeJob(moves, Last.Frame, 100);
    EXPECT_EQ(image.Width, 100);
    ViewTransform view = FitView(-1, -1, 1, 1, 50, 50);
    view.ZoomAround(25, 25, 1e12);
    RgbaImage close;
    DrawToolpath(moves, moves.Size(), Last.Frame, view, close);
    EXPECT_EQ(close.Pixels.size(), 2500u);
    EXPECT_NE(SvgDrawing(svg.Moves(), Last.Frame).find("</svg>"), std::string::npos);
  }
}

TEST(ViewTransformTest, ZoomKeepsThePointUnderThePointerAndPanMovesByPixels) {
  ViewTransform view = FitView(-10, -5, 30, 15, 400, 300);
  const double x = view.MachineX(123), y = view.MachineY(77);
  view.ZoomAround(123, 77, 2.5);
  EXPECT_NEAR(view.MachineX(123), x, 1e-9);
  EXPECT_NEAR(view.MachineY(77), y, 1e-9);
  view.Pan(10, -20);
  EXPECT_NEAR(view.MachineX(133), x, 1e-9);
  EXPECT_NEAR(view.MachineY(57), y, 1e-9);
}

}  // namespace
}  // namespace pelk
