#include "toolpath/toolpath_raster.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <thread>

#include "generation/grey_depth.h"
#include "toolpath/toolpath_scale.h"

namespace pelk {
namespace {

constexpr std::uint32_t Colour(std::uint32_t rgb) {
  return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16) | 0xFF000000u;
}
constexpr std::uint32_t Background = Colour(0xFFFFFF);
constexpr std::uint32_t AreaFill = Colour(0xF2F2F2);
constexpr std::uint32_t AreaEdge = Colour(0x9E9E9E);
constexpr std::uint32_t ScaleInk = Colour(0x616161);
constexpr std::uint32_t AxisInk = Colour(0xC62828);
constexpr std::uint32_t TravelInk = Colour(0xFB8C00);
constexpr std::uint32_t MoveInk = Colour(0x1A237E);
constexpr std::uint32_t StartInk = Colour(0x2E7D32);
constexpr std::uint32_t EndInk = Colour(0xC62828);
// Dots of their own depth: the engraved and filled panel, dark paint on the material.
constexpr std::uint32_t Material = Colour(0xE0DDD5);
constexpr std::uint32_t DotInk = Colour(0x1C1C1C);

std::uint32_t Blend(std::uint32_t under, std::uint32_t over, float share) {
  std::uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const float a = static_cast<float>((under >> shift) & 0xFF), b = static_cast<float>((over >> shift) & 0xFF);
    out |= static_cast<std::uint32_t>(a + (b - a) * share + 0.5f) << shift;
  }
  return out;
}

// Digits, minus and point, 3 x 5 font pixels each, a row a 3-bit number from the top.
const std::uint8_t* Glyph(char c) {
  static const std::uint8_t digits[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7},
                                             {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1},
                                             {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};
  static const std::uint8_t minus[5] = {0, 0, 7, 0, 0}, point[5] = {0, 0, 0, 0, 2};
  if (c >= '0' && c <= '9') return digits[c - '0'];
  if (c == '-') return minus;
  if (c == '.') return point;
  return nullptr;
}

// Draws into the rows [Top, Bottom) of an image only, so that bands of one image can be
// drawn by threads of their own.
struct Band {
  RgbaImage& Image;
  int Top, Bottom;

  void Set(int x, int y, std::uint32_t c) {
    if (x >= 0 && x < Image.Width && y >= Top && y < Bottom) Image.Pixels[static_cast<std::size_t>(y) * Image.Width + x] = c;
  }
  // A pixel's number of a coordinate, kept in range before it becomes an int.
  static int PixelOf(double v, int low, int high) {
    return static_cast<int>(std::floor(std::clamp(v, static_cast<double>(low), static_cast<double>(high))));
  }
  void Fill(double x0, double y0, double x1, double y1, std::uint32_t c) {
    // A coordinate that is no finite number (a pitch of 1e308) has no pixel.
    if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1))) return;
    if (!(std::max(x0, x1) >= 0 && std::min(x0, x1) < Image.Width)) return;
    if (!(std::max(y0, y1) >= Top && std::min(y0, y1) < Bottom)) return;
    const int a = PixelOf(std::min(x0, x1), 0, Image.Width - 1);
    const int b = PixelOf(std::max(x0, x1), 0, Image.Width - 1);
    const int t = PixelOf(std::min(y0, y1), Top, Bottom - 1);
    const int u = PixelOf(std::max(y0, y1), Top, Bottom - 1);
    for (int y = t; y <= u; ++y) {
      std::uint32_t* row = Image.Pixels.data() + static_cast<std::size_t>(y) * Image.Width;
      for (int x = a; x <= b; ++x) row[x] = c;
    }
  }
  // A line one pixel wide, clipped to the band first (Liang-Barsky).
  void Line(double x0, double y0, double x1, double y1, std::uint32_t c) {
    if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1))) return;
    double t0 = 0, t1 = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    const auto clip = [&](double p, double q) {
      if (p == 0) return q >= 0;
      const double r = q / p;
      if (p < 0) {
        if (r > t1) return false;
        t0 = std::max(t0, r);
      } else {
        if (r < t0) return false;
        t1 = std::min(t1, r);
      }
      return true;
    };
    if (!(clip(-dx, x0) && clip(dx, Image.Width - x0) && clip(-dy, y0 - Top) && clip(dy, Bottom - y0))) return;
    const double ax = x0 + t0 * dx, ay = y0 + t0 * dy, bx = x0 + t1 * dx, by = y0 + t1 * dy;
    const int steps = static_cast<int>(std::ceil(std::max(std::fabs(bx - ax), std::fabs(by - ay))));
    if (steps > 1 << 20) return;
    for (int i = 0; i <= steps; ++i) {
      const double f = steps == 0 ? 0 : static_cast<double>(i) / steps;
      Set(static_cast<int>(std::floor(ax + f * (bx - ax))), static_cast<int>(std::floor(ay + f * (by - ay))), c);
    }
  }
  void Disc(double cx, double cy, double r, std::uint32_t c) {
    if (!(std::isfinite(cx) && std::isfinite(cy) && std::isfinite(r))) return;
    if (!(cy + r >= Top && cy - r < Bottom)) return;
    const int t = PixelOf(cy - r, Top, Bottom - 1), u = PixelOf(cy + r, Top, Bottom - 1);
    for (int y = t; y <= u; ++y) {
      const double dy = y + 0.5 - cy;
      if (dy * dy > r * r) continue;
      const double half = std::sqrt(r * r - dy * dy);
      Fill(cx - half, y, cx + half, y, c);
    }
  }
  void Text(const std::string& text, int x, int y, int size, std::uint32_t c) {
    for (char ch : text) {
      if (const std::uint8_t* glyph = Glyph(ch)) {
        for (int r = 0; r < 5; ++r) {
          for (int k = 0; k < 3; ++k) {
            if (glyph[r] & (4 >> k)) Fill(x + k * size, y + r * size, x + k * size + size - 1, y + r * size + size - 1, c);
          }
        }
      }
      x += 4 * size;
    }
  }
};

void DrawFrame(Band& band, const JobFrame& frame, const ViewTransform& view, bool material) {
  const double l = view.PixelX(frame.Left), r = view.PixelX(frame.Right);
  const double t = view.PixelY(frame.Top), b = view.PixelY(frame.Bottom);
  // Numbers are placed in pixels, which an edge far outside the view has none of.
  const bool numbered = std::fabs(l) < 1e6 && std::fabs(b) < 1e6;
  band.Fill(l, t, r, b, material ? Material : AreaFill);
  band.Line(l, t, r, t, AreaEdge), band.Line(r, t, r, b, AreaEdge);
  band.Line(r, b, l, b, AreaEdge), band.Line(l, b, l, t, AreaEdge);
  // The millimetre scale: ticks and numbers along the lower and the left edge, about a
  // hundred pixels apart.
  const int size = std::max(2, std::min(view.Width, view.Height) / 400);
  const double step = ScaleStep(100 / view.PixelsPerMm);
  const double tick = 6.0 * size;
  for (double v : ScaleTicks(std::max(frame.Left, view.MachineX(0)), std::min(frame.Right, view.MachineX(view.Width)), step)) {
    const double x = view.PixelX(v);
    band.Line(x, b, x, b + tick, ScaleInk);
    if (!numbered) continue;
    const std::string label = ScaleLabel(v, step);
    band.Text(label, static_cast<int>(x) - static_cast<int>(label.size()) * 2 * size, static_cast<int>(b + tick + 2 * size),
              size, ScaleInk);
  }
  for (double v : ScaleTicks(std::max(frame.Bottom, view.MachineY(view.Height)), std::min(frame.Top, view.MachineY(0)), step)) {
    const double y = view.PixelY(v);
    band.Line(l - tick, y, l, y, ScaleInk);
    if (!numbered) continue;
    const std::string label = ScaleLabel(v, step);
    band.Text(label, static_cast<int>(l - tick - 2 * size) - static_cast<int>(label.size()) * 4 * size,
              static_cast<int>(y) - 2 * size, size, ScaleInk);
  }
  // The axes through the zero point.
  const double zx = view.PixelX(0), zy = view.PixelY(0);
  band.Line(0, zy, view.Width, zy, AxisInk);
  band.Line(zx, 0, zx, view.Height, AxisInk);
}

// Adds ink to the pixels a box of [x - halfWidth, x + halfWidth] by [y - halfHeight,
// y + halfHeight] overlaps, each its share of the box's area: a box inside one pixel gives
// it all of the ink.
void SpreadInk(std::vector<float>& density, int width, int top, int bottom, double x, double y, double halfWidth,
               double halfHeight, double ink) {
  const double a = x - halfWidth, b = x + halfWidth, c = y - halfHeight, d = y + halfHeight;
  if (!(b >= 0 && a < width && d >= top && c < bottom)) return;
  const int u0 = Band::PixelOf(a, 0, width - 1), u1 = Band::PixelOf(b, 0, width - 1);
  const int v0 = Band::PixelOf(c, top, bottom - 1), v1 = Band::PixelOf(d, top, bottom - 1);
  // The share of the box's width in a pixel column, of its height in a pixel row.
  const auto share = [](double low, double high, int pixel) {
    if (!(high > low)) return 1.0;
    return std::max(0.0, std::min(high, pixel + 1.0) - std::max(low, static_cast<double>(pixel))) / (high - low);
  };
  for (int v = v0; v <= v1; ++v) {
    const double rowInk = ink * share(c, d, v);
    if (rowInk <= 0) continue;
    float* out = density.data() + static_cast<std::size_t>(v - top) * width;
    for (int u = u0; u <= u1; ++u) out[u] += static_cast<float>(rowInk * share(a, b, u));
  }
}

// Every dot of its own depth at the diameter the V tool cuts there, without the travel:
// each pixel as dark as the share of it the dots cover. From afar (a pitch under 3 pixels)
// each dot's area is spread over the pitch by pitch box it stands for, as the moves are:
// dots a pitch of no whole number of pixels apart would otherwise fall two into some
// pixels and one into others, and draw a grid of dark lines over a flat grey.
void DrawDots(Band& band, const ToolpathMoves& moves, std::size_t upTo, const JobFrame& frame,
              const ViewTransform& view, std::vector<float>& density) {
  const float* sx = moves.StartX();
  const float* sy = moves.Y();
  const float* depth = moves.Depth();
  const int width = view.Width;
  const int bandRows = band.Bottom - band.Top;
  density.assign(static_cast<std::size_t>(bandRows) * width, 0.0f);
  const double cellWidth = std::fabs(frame.PitchX) * view.PixelsPerMm;
  const double cellHeight = std::fabs(frame.PitchY) * view.PixelsPerMm;
  const bool afar = std::min(cellWidth, cellHeight) < 3;
  const double largest = moves.SizesOfDots(frame).Largest / 2 * view.PixelsPerMm;
  const double reach = afar ? cellHeight / 2 : largest;
  constexpr double Pi = 3.14159265358979;
  for (const ToolpathMoves::RowRun& row : moves.Rows()) {
    if (row.First >= upTo) break;
    const double y = view.PixelY(row.Y);
    if (!(y + reach + 1 >= band.Top && y - reach - 1 < band.Bottom)) continue;
    const std::size_t last = std::min(row.First + row.Count, upTo);
    for (std::size_t i = row.First; i < last; ++i) {
      const double x = view.PixelX(sx[i]), py = view.PixelY(sy[i]);
      const double radius = DotDiameter(depth[i], frame.ToolAngle) / 2 * view.PixelsPerMm;
      if (!(std::isfinite(x) && std::isfinite(py) && std::isfinite(radius))) continue;
      if (afar) {
        SpreadInk(density, width, band.Top, band.Bottom, x, py, cellWidth / 2, cellHeight / 2, Pi * radius * radius);
        continue;
      }
      if (radius < 0.5) {
        // Smaller than a pixel: its area, shared among the pixels a square of that area
        // about its centre overlaps.
        const double half = std::sqrt(Pi) * radius / 2;
        SpreadInk(density, width, band.Top, band.Bottom, x, py, half, half, Pi * radius * radius);
        continue;
      }
      // The share of each pixel it covers, from 4 x 4 samples of the pixel; a dot zoomed
      // far out of the view has no pixel numbers an int holds.
      if (!(x + radius >= 0 && x - radius < width && py + radius >= band.Top && py - radius < band.Bottom)) continue;
      const int x0 = Band::PixelOf(x - radius, 0, width - 1), x1 = Band::PixelOf(x + radius, 0, width - 1);
      const int y0 = Band::PixelOf(py - radius, band.Top, band.Bottom - 1);
      const int y1 = Band::PixelOf(py + radius, band.Top, band.Bottom - 1);
      const double r2 = radius * radius;
      for (int v = y0; v <= y1; ++v) {
        float* out = density.data() + static_cast<std::size_t>(v - band.Top) * width;
        for (int u = x0; u <= x1; ++u) {
          int inside = 0;
          for (int a = 0; a < 4; ++a) {
            const double dy = v + (a + 0.5) / 4 - py;
            for (int b = 0; b < 4; ++b) {
              const double dx = u + (b + 0.5) / 4 - x;
              inside += dx * dx + dy * dy <= r2 ? 1 : 0;
            }
          }
          out[u] += static_cast<float>(inside) / 16;
        }
      }
    }
  }
  for (int r = 0; r < bandRows; ++r) {
    std::uint32_t* out = band.Image.Pixels.data() + static_cast<std::size_t>(band.Top + r) * width;
    const float* in = density.data() + static_cast<std::size_t>(r) * width;
    for (int x = 0; x < width; ++x) {
      if (in[x] > 0) out[x] = Blend(out[x], DotInk, std::min(1.0f, in[x]));
    }
  }
}

void DrawMoves(Band& band, const ToolpathMoves& moves, std::size_t upTo, const JobFrame& frame,
               const ViewTransform& view, std::vector<float>& density) {
  if (moves.HasDepths()) {
    DrawDots(band, moves, upTo, frame, view, density);
    return;
  }
  const float* sx = moves.StartX();
  const float* sy = moves.Y();
  const float* ex = moves.EndX();
  const float left = static_cast<float>(view.Left), top = static_cast<float>(view.Top);
  const float scale = static_cast<float>(view.PixelsPerMm);
  const int width = view.Width;
  const double pitchPixels = std::min(std::fabs(frame.PitchX), std::fabs(frame.PitchY)) * view.PixelsPerMm;
  const bool dots = pitchPixels >= 3;  // close up: every point a dot and every stroke a bar
  const double radius = 0.4 * pitchPixels;
  // The rows of moves that can reach the band: a dot reaches its radius beyond its row.
  const float reach = dots ? static_cast<float>(radius) + 1 : 0;
  const float bandTop = static_cast<float>(band.Top) - reach, bandBottom = static_cast<float>(band.Bottom) + reach;
  const auto& rows = moves.Rows();
  const auto rowSpan = [&](const ToolpathMoves::RowRun& row, std::size_t& first, std::size_t& last) {
    first = row.First;
    last = std::min(row.First + row.Count, upTo);
    return first < last;
  };
  // From afar a machined pixel is as dark as its machined share over what lies under the
  // travel: the travel of a dense job crosses nearly every pixel and would tint them all.
  std::vector<std::uint32_t> under;
  if (!dots) {
    const std::uint32_t* bandPixels = band.Image.Pixels.data() + static_cast<std::size_t>(band.Top) * width;
    under.assign(bandPixels, bandPixels + static_cast<std::size_t>(band.Bottom - band.Top) * width);
  }
  // The travel from the end of each move to the start of the next, under the moves: from
  // row to row as a line, along a row as a span of its pixels.
  for (std::size_t r = 0; r < rows.size() && rows[r].First < upTo; ++r) {
    std::size_t first, last;
    if (!rowSpan(rows[r], first, last)) break;
    const float y = (top - rows[r].Y) * scale;
    if (first > 0) {
      band.Line((ex[first - 1] - left) * scale, (top - sy[first - 1]) * scale, (sx[first] - left) * scale, y, TravelInk);
    }
    if (!(y >= band.Top && y < band.Bottom)) continue;
    const int py = static_cast<int>(y);
    std::uint32_t* out = band.Image.Pixels.data() + static_cast<std::size_t>(py) * width;
    for (std::size_t i = first + 1; i < last; ++i) {
      float a = (ex[i - 1] - left) * scale, b = (sx[i] - left) * scale;
      if (a > b) std::swap(a, b);
      if (!(b >= 0 && a < width)) continue;
      const int pa = static_cast<int>(std::max(a, 0.0f)), pb = static_cast<int>(std::min(b, width - 1.0f));
      for (int p = pa; p <= pb; ++p) out[p] = TravelInk;
    }
  }
  if (dots) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
      std::size_t first, last;
      if (!rowSpan(rows[r], first, last)) break;
      const float y = (top - rows[r].Y) * scale;
      if (!(y >= bandTop && y < bandBottom)) continue;
      for (std::size_t i = first; i < last; ++i) {
        double a = (sx[i] - left) * scale, b = (ex[i] - left) * scale;
        if (a > b) std::swap(a, b);
        if (b + radius < 0 || a - radius >= width) continue;
        band.Disc(a, y, radius, MoveInk);
        if (b != a) {
          band.Fill(a, y - radius, b, y + radius, MoveInk);
          band.Disc(b, y, radius, MoveInk);
        }
      }
    }
    return;
  }
  // From afar: how much of each pixel's area is machined. Every point is the square of the
  // raster it stands for (a pitch each way about its centre), every stroke the band its
  // points make, and each adds the part of a pixel it covers, so that a pitch of no whole
  // number of pixels shows no lines of pixels that no point falls on.
  const int bandRows = band.Bottom - band.Top;
  density.assign(static_cast<std::size_t>(bandRows) * width, 0.0f);
  const float pointWidth = static_cast<float>(std::fabs(frame.PitchX) * view.PixelsPerMm);
  const float pointHeight = static_cast<float>(std::fabs(frame.PitchY) * view.PixelsPerMm);
  std::vector<float> cover(static_cast<std::size_t>(width) + 1, 0.0f);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::size_t first, last;
    if (!rowSpan(rows[r], first, last)) break;
    const float y = (top - rows[r].Y) * scale;
    const float y0 = y - pointHeight / 2, y1 = y + pointHeight / 2;
    if (!(y1 > band.Top && y0 < band.Bottom)) continue;
    // The row's cover of each pixel column, then that times the cover of each pixel row.
    int low = width, high = -1;
    for (std::size_t i = first; i < last; ++i) {
      float a = (sx[i] - left) * scale, b = (ex[i] - left) * scale;
      if (a > b) std::swap(a, b);
      a -= pointWidth / 2, b += pointWidth / 2;
      if (!(b > 0 && a < width)) continue;
      a = std::max(a, 0.0f), b = std::min(b, static_cast<float>(width));
      const int pa = static_cast<int>(a), pb = std::min(static_cast<int>(b), width - 1);
      low = std::min(low, pa), high = std::max(high, pb);
      for (int p = pa; p <= pb; ++p) {
        cover[p] += std::min(b, static_cast<float>(p + 1)) - std::max(a, static_cast<float>(p));
      }
    }
    if (high < low) continue;
    const int top0 = std::max(static_cast<int>(std::floor(y0)), band.Top);
    const int bottom0 = std::min(static_cast<int>(std::floor(y1)), band.Bottom - 1);
    for (int py = top0; py <= bottom0; ++py) {
      const float share = std::min(y1, static_cast<float>(py + 1)) - std::max(y0, static_cast<float>(py));
      if (share <= 0) continue;
      float* row = density.data() + static_cast<std::size_t>(py - band.Top) * width;
      for (int p = low; p <= high; ++p) row[p] += cover[p] * share;
    }
    std::fill(cover.begin() + low, cover.begin() + high + 1, 0.0f);
  }
  // Inside the work area a pixel is the ink over the area's grey by its machined share,
  // whatever travel crosses it; outside it the travel stays.
  const double areaLeft = view.PixelX(std::min(frame.Left, frame.Right)), areaRight = view.PixelX(std::max(frame.Left, frame.Right));
  const double areaTop = view.PixelY(std::max(frame.Top, frame.Bottom)), areaBottom = view.PixelY(std::min(frame.Top, frame.Bottom));
  const int inLeft = static_cast<int>(std::clamp(std::ceil(areaLeft - 0.5), 0.0, static_cast<double>(width)));
  const int inRight = static_cast<int>(std::clamp(std::floor(areaRight - 0.5), -1.0, width - 1.0));
  for (int r = 0; r < bandRows; ++r) {
    const int py = band.Top + r;
    const bool rowInside = py + 0.5 >= areaTop && py + 0.5 <= areaBottom;
    std::uint32_t* out = band.Image.Pixels.data() + static_cast<std::size_t>(py) * width;
    const float* in = density.data() + static_cast<std::size_t>(r) * width;
    const std::uint32_t* below = under.data() + static_cast<std::size_t>(r) * width;
    for (int x = 0; x < width; ++x) {
      if (in[x] > 0) {
        out[x] = Blend(below[x], MoveInk, std::min(1.0f, in[x]));
      } else if (rowInside && x >= inLeft && x <= inRight) {
        out[x] = below[x];
      }
    }
  }
}

void DrawEnds(Band& band, const ToolpathMoves& moves, std::size_t upTo, const ViewTransform& view) {
  if (upTo == 0) return;
  const double s = std::max(6, std::min(view.Width, view.Height) / 80);
  const double x = view.PixelX(moves.StartX()[0]), y = view.PixelY(moves.Y()[0]);
  for (int k = 0; k < 2; ++k) {  // a triangle above the start pointing down at it, two pixels wide
    band.Line(x - s + k, y - 2.7 * s, x + s - k, y - 2.7 * s, StartInk);
    band.Line(x - s + k, y - 2.7 * s, x, y - s - k, StartInk);
    band.Line(x + s - k, y - 2.7 * s, x, y - s - k, StartInk);
  }
  const double ex = view.PixelX(moves.EndX()[upTo - 1]), ey = view.PixelY(moves.Y()[upTo - 1]);
  for (int k = 0; k < 2; ++k) {  // a square around the end
    band.Line(ex - s + k, ey - s + k, ex + s - k, ey - s + k, EndInk);
    band.Line(ex + s - k, ey - s + k, ex + s - k, ey + s - k, EndInk);
    band.Line(ex + s - k, ey + s - k, ex - s + k, ey + s - k, EndInk);
    band.Line(ex - s + k, ey + s - k, ex - s + k, ey - s + k, EndInk);
  }
}

}  // namespace

void ViewTransform::ZoomAround(double px, double py, double factor) {
  const double x = MachineX(px), y = MachineY(py);
  PixelsPerMm *= factor;
  Left = x - px / PixelsPerMm;
  Top = y + py / PixelsPerMm;
}

void ViewTransform::Pan(double dx, double dy) {
  Left -= dx / PixelsPerMm;
  Top += dy / PixelsPerMm;
}

void JobExtent(const ToolpathMoves& moves, const JobFrame& frame, double& left, double& bottom, double& right,
               double& top) {
  left = std::min({frame.Left, frame.Right, 0.0});
  right = std::max({frame.Left, frame.Right, 0.0});
  bottom = std::min({frame.Bottom, frame.Top, 0.0});
  top = std::max({frame.Bottom, frame.Top, 0.0});
  double l, b, r, t;
  if (moves.Bounds(l, b, r, t) && std::isfinite(l) && std::isfinite(b) && std::isfinite(r) && std::isfinite(t)) {
    left = std::min(left, l), bottom = std::min(bottom, b), right = std::max(right, r), top = std::max(top, t);
  }
}

ViewTransform FitView(double left, double bottom, double right, double top, int width, int height) {
  ViewTransform view;
  view.Width = std::max(width, 1);
  view.Height = std::max(height, 1);
  const double w = std::max(right - left, 1e-6), h = std::max(top - bottom, 1e-6);
  // A margin of a tenth on each side keeps the scale's numbers in the picture.
  view.PixelsPerMm = std::min(view.Width / (w * 1.2), view.Height / (h * 1.2));
  if (!std::isfinite(view.PixelsPerMm) || view.PixelsPerMm <= 0) view.PixelsPerMm = 1;
  view.Left = (left + right) / 2 - view.Width / (2 * view.PixelsPerMm);
  view.Top = (bottom + top) / 2 + view.Height / (2 * view.PixelsPerMm);
  return view;
}

void RgbaImage::Resize(int width, int height) {
  Width = std::max(width, 0);
  Height = std::max(height, 0);
  Pixels.assign(static_cast<std::size_t>(Width) * Height, Background);
}

void DrawToolpath(const ToolpathMoves& moves, std::size_t upTo, const JobFrame& frame, const ViewTransform& view,
                  RgbaImage& image) {
  image.Resize(view.Width, view.Height);
  upTo = std::min(upTo, moves.Size());
  // Bands of rows by threads of their own: each reads every move and draws only its rows.
  const unsigned threads =
      upTo < 100000 ? 1u : std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  // Each band looks only at the rows of moves it shows.
  const auto drawBand = [&](int topRow, int bottomRow) {
    Band band{image, topRow, bottomRow};
    std::vector<float> density;
    DrawFrame(band, frame, view, moves.HasDepths());
    DrawMoves(band, moves, upTo, frame, view, density);
    DrawEnds(band, moves, upTo, view);
  };
  std::vector<std::thread> helpers;
  const int rows = view.Height;
  for (unsigned k = 1; k < threads; ++k) {
    helpers.emplace_back(drawBand, static_cast<int>(rows * k / threads), static_cast<int>(rows * (k + 1) / threads));
  }
  drawBand(0, static_cast<int>(rows / threads));
  for (std::thread& helper : helpers) helper.join();
}

RgbaImage DrawWholeJob(const ToolpathMoves& moves, const JobFrame& frame, int longerSide) {
  double left, bottom, right, top;
  JobExtent(moves, frame, left, bottom, right, top);
  const double w = std::max(right - left, 1e-6), h = std::max(top - bottom, 1e-6);
  const int width = w >= h ? longerSide : std::max(1, static_cast<int>(std::lround(longerSide * w / h)));
  const int height = w >= h ? std::max(1, static_cast<int>(std::lround(longerSide * h / w))) : longerSide;
  RgbaImage image;
  DrawToolpath(moves, moves.Size(), frame, FitView(left, bottom, right, top, width, height), image);
  return image;
}

std::string EncodePng(const RgbaImage& image) {
  // Rows of red, green and blue bytes, each after its filter byte 0 (none), deflated by zlib.
  const std::size_t rowBytes = 1 + 3 * static_cast<std::size_t>(image.Width);
  std::string raw(rowBytes * static_cast<std::size_t>(image.Height), '\0');
  for (int y = 0; y < image.Height; ++y) {
    char* row = raw.data() + y * rowBytes + 1;
    for (int x = 0; x < image.Width; ++x) {
      const std::uint32_t p = image.Pixels[static_cast<std::size_t>(y) * image.Width + x];
      row[3 * x] = static_cast<char>(p & 0xFF);
      row[3 * x + 1] = static_cast<char>((p >> 8) & 0xFF);
      row[3 * x + 2] = static_cast<char>((p >> 16) & 0xFF);
    }
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                static_cast<uLong>(raw.size()), Z_DEFAULT_COMPRESSION) != Z_OK) {
    throw std::runtime_error("the PNG cannot be made: out of memory");
  }
  packed.resize(packedSize);

  std::string png = "\x89PNG\r\n\x1a\n";
  const auto number = [](std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
  };
  const auto chunk = [&](const char* type, const std::string& data) {
    number(png, static_cast<std::uint32_t>(data.size()));
    const std::string typed = type + data;
    png += typed;
    number(png, static_cast<std::uint32_t>(
                    crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
  };
  std::string header;
  number(header, static_cast<std::uint32_t>(image.Width));
  number(header, static_cast<std::uint32_t>(image.Height));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, true colour, deflate, no filter choice, no interlace
  chunk("IHDR", header);
  chunk("IDAT", packed);
  chunk("IEND", "");
  return png;
}

}  // namespace pelk
