#include "tools/picture_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "tools/splitmix64.h"

namespace pelk {

namespace {

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return -FloorDiv(-a, b); }

/// floor(sqrt(n)), exact.
std::int64_t ISqrt(std::int64_t n) {
  if (n <= 0) return 0;
  auto r = static_cast<std::int64_t>(std::sqrt(static_cast<double>(n)));
  while (r > 0 && r * r > n) --r;
  while ((r + 1) * (r + 1) <= n) ++r;
  return r;
}

/// total * num / den, for placing things at fractions of the picture.
std::int64_t Part(std::int64_t total, std::int64_t num, std::int64_t den) { return total * num / den; }

/// The pixels whose centres lie in [lowX, highX] (doubled units).
Span CentresIn(std::int64_t lowX, std::int64_t highX, bool black) {
  return Span{CeilDiv(lowX - 1, 2), FloorDiv(highX - 1, 2) + 1, black};
}

class Box final : public Shape {
 public:
  Box(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom, bool black)
      : left_(left), top_(top), right_(right), bottom_(bottom), black_(black) {}
  void Row(std::int64_t y, std::vector<Span>& spans) const override {
    if (y >= top_ && y < bottom_) spans.push_back({left_, right_, black_});
  }

 private:
  std::int64_t left_, top_, right_, bottom_;  // pixels [left, right) x [top, bottom)
  bool black_;
};

/// A filled disc, or a ring when inner > 0: centre and radii in doubled units.
class Disc final : public Shape {
 public:
  Disc(std::int64_t centreX, std::int64_t centreY, std::int64_t outer, std::int64_t inner, bool black)
      : centreX_(centreX), centreY_(centreY), outer_(outer), inner_(inner), black_(black) {}
  void Row(std::int64_t y, std::vector<Span>& spans) const override {
    const std::int64_t dy = 2 * y + 1 - centreY_;
    if (dy * dy > outer_ * outer_) return;
    const std::int64_t outerHalf = ISqrt(outer_ * outer_ - dy * dy);
    if (inner_ <= 0 || dy * dy > inner_ * inner_) {
      spans.push_back(CentresIn(centreX_ - outerHalf, centreX_ + outerHalf, black_));
      return;
    }
    // The hole: centres strictly inside the inner circle, dx^2 < inner^2 - dy^2.
    const std::int64_t holeHalf = ISqrt(inner_ * inner_ - dy * dy - 1);
    const Span whole = CentresIn(centreX_ - outerHalf, centreX_ + outerHalf, black_);
    const Span hole = CentresIn(centreX_ - holeHalf, centreX_ + holeHalf, black_);
    spans.push_back({whole.Begin, std::max(whole.Begin, hole.Begin), black_});
    spans.push_back({std::min(whole.End, hole.End), whole.End, black_});
  }

 private:
  std::int64_t centreX_, centreY_, outer_, inner_;
  bool black_;
};

/// A thick straight line from A to B (doubled units), thickness in pixels. The
/// thickness is measured across the line's main direction: vertically for a flat
/// line, horizontally for a steep one; the ends are cut square to that direction.
class Stroke final : public Shape {
 public:
  Stroke(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by, std::int64_t thickness,
         bool black)
      : halfWidth_(thickness), black_(black) {  // half the thickness in doubled units
    flat_ = std::abs(bx - ax) >= std::abs(by - ay);
    // Order the ends along the main direction.
    if ((flat_ && bx < ax) || (!flat_ && by < ay)) {
      std::swap(ax, bx);
      std::swap(ay, by);
    }
    ax_ = ax, ay_ = ay, bx_ = bx, by_ = by;
  }
  void Row(std::int64_t y, std::vector<Span>& spans) const override {
    const std::int64_t cy = 2 * y + 1;
    const std::int64_t dx = bx_ - ax_, dy = by_ - ay_;
    if (flat_) {
      // Centres with ax <= X <= bx and |(Y - ay) dx - (X - ax) dy| <= halfWidth dx.
      const std::int64_t low = (cy - ay_) * dx - halfWidth_ * dx;
      const std::int64_t high = (cy - ay_) * dx + halfWidth_ * dx;
      std::int64_t fromX = ax_, toX = bx_;
      if (dy == 0) {
        if (low > 0 || high < 0) return;
      } else if (dy > 0) {
        fromX = std::max(fromX, ax_ + CeilDiv(low, dy));
        toX = std::min(toX, ax_ + FloorDiv(high, dy));
      } else {
        fromX = std::max(fromX, ax_ + CeilDiv(high, dy));
        toX = std::min(toX, ax_ + FloorDiv(low, dy));
      }
      if (fromX <= toX) spans.push_back(CentresIn(fromX, toX, black_));
    } else {
      // Centres with ay <= Y <= by and |(X - ax) dy - (Y - ay) dx| <= halfWidth dy.
      if (cy < ay_ || cy > by_) return;
      const std::int64_t along = (cy - ay_) * dx;
      spans.push_back(CentresIn(ax_ + CeilDiv(along - halfWidth_ * dy, dy),
                                ax_ + FloorDiv(along + halfWidth_ * dy, dy), black_));
    }
  }

 private:
  std::int64_t ax_ = 0, ay_ = 0, bx_ = 0, by_ = 0, halfWidth_;
  bool black_;
  bool flat_ = true;
};

// A 5 x 7 font: seven rows from the top, bit 4 the leftmost dot.
constexpr int GlyphColumns = 5;
constexpr int GlyphRows = 7;
constexpr int GlyphAdvance = 6;  // one blank column between letters

using Glyph = std::array<std::uint8_t, GlyphRows>;

const Glyph& GlyphOf(char c) {
  static const Glyph Blank{};
  static const Glyph Digits[10] = {
      {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
      {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
      {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
      {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
      {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}};
  static const Glyph P{0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10};
  static const Glyph E{0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F};
  static const Glyph L{0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F};
  static const Glyph K{0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11};
  if (c >= '0' && c <= '9') return Digits[c - '0'];
  switch (c) {
    case 'P': return P;
    case 'E': return E;
    case 'L': return L;
    case 'K': return K;
    default: return Blank;
  }
}

/// A line of text from the built-in font, each dot dotWidth x dotHeight pixels,
/// its top-left corner at pixel (left, top).
class Text final : public Shape {
 public:
  Text(std::string text, std::int64_t left, std::int64_t top, std::int64_t dotWidth,
       std::int64_t dotHeight, bool black)
      : text_(std::move(text)), left_(left), top_(top), dotWidth_(dotWidth), dotHeight_(dotHeight),
        black_(black) {}

  static std::int64_t Columns(std::size_t letters) {
    return letters == 0 ? 0 : static_cast<std::int64_t>(letters) * GlyphAdvance - 1;
  }

  void Row(std::int64_t y, std::vector<Span>& spans) const override {
    if (y < top_) return;
    const std::int64_t glyphRow = (y - top_) / dotHeight_;
    if (glyphRow >= GlyphRows) return;
    for (std::size_t i = 0; i < text_.size(); ++i) {
      const std::uint8_t dots = GlyphOf(text_[i])[static_cast<std::size_t>(glyphRow)];
      const std::int64_t column0 = static_cast<std::int64_t>(i) * GlyphAdvance;
      for (int c = 0; c < GlyphColumns;) {
        if (!(dots & (0x10 >> c))) {
          ++c;
          continue;
        }
        const int runStart = c;
        while (c < GlyphColumns && (dots & (0x10 >> c))) ++c;
        spans.push_back({left_ + (column0 + runStart) * dotWidth_, left_ + (column0 + c) * dotWidth_,
                         black_});
      }
    }
  }

 private:
  std::string text_;
  std::int64_t left_, top_, dotWidth_, dotHeight_;
  bool black_;
};

void AddFrame(Shapes& shapes, std::int64_t left, std::int64_t top, std::int64_t right,
              std::int64_t bottom, std::int64_t thickness, bool black) {
  shapes.push_back(std::make_unique<Box>(left, top, right, top + thickness, black));
  shapes.push_back(std::make_unique<Box>(left, bottom - thickness, right, bottom, black));
  shapes.push_back(std::make_unique<Box>(left, top, left + thickness, bottom, black));
  shapes.push_back(std::make_unique<Box>(right - thickness, top, right, bottom, black));
}

/// Text centred in the box [left, right) x [top, bottom) with the largest square
/// dots that fit (at least one pixel).
void AddCentredText(Shapes& shapes, const std::string& text, std::int64_t left, std::int64_t top,
                    std::int64_t right, std::int64_t bottom, bool black) {
  const std::int64_t columns = Text::Columns(text.size());
  const std::int64_t dot =
      std::max<std::int64_t>(1, std::min((right - left) / columns, (bottom - top) / GlyphRows));
  const std::int64_t textLeft = left + ((right - left) - columns * dot) / 2;
  const std::int64_t textTop = top + ((bottom - top) - GlyphRows * dot) / 2;
  shapes.push_back(std::make_unique<Text>(text, textLeft, textTop, dot, dot, black));
}

}  // namespace

Shapes DrawingShapes(std::int64_t w, std::int64_t h) {
  Shapes shapes;
  const std::int64_t m = std::min(w, h);
  const std::int64_t line = std::max<std::int64_t>(1, m / 200);  // pixels
  AddFrame(shapes, Part(w, 2, 100), Part(h, 2, 100), w - Part(w, 2, 100), h - Part(h, 2, 100),
           2 * line, true);
  // A target: a disc inside two rings.
  const std::int64_t cx = Part(2 * w, 24, 100), cy = Part(2 * h, 27, 100);
  shapes.push_back(std::make_unique<Disc>(cx, cy, Part(2 * m, 9, 100), 0, true));
  shapes.push_back(std::make_unique<Disc>(cx, cy, Part(2 * m, 15, 100), Part(2 * m, 13, 100), true));
  shapes.push_back(std::make_unique<Disc>(cx, cy, Part(2 * m, 19, 100), Part(2 * m, 18, 100), true));
  // A circle with centre lines.
  const std::int64_t ox = Part(2 * w, 74, 100), oy = Part(2 * h, 24, 100);
  const std::int64_t r = Part(2 * m, 12, 100);
  shapes.push_back(std::make_unique<Disc>(ox, oy, r, r - 3 * line, true));
  shapes.push_back(std::make_unique<Stroke>(ox - r - r / 3, oy, ox + r + r / 3, oy, line, true));
  shapes.push_back(std::make_unique<Stroke>(ox, oy - r - r / 3, ox, oy + r + r / 3, line, true));
  // Bars: long horizontal runs, one with a white slot.
  shapes.push_back(std::make_unique<Box>(Part(w, 50, 100), Part(h, 44, 100), Part(w, 94, 100),
                                         Part(h, 50, 100), true));
  shapes.push_back(std::make_unique<Box>(Part(w, 54, 100), Part(h, 46, 100), Part(w, 90, 100),
                                         Part(h, 48, 100), false));
  shapes.push_back(std::make_unique<Box>(Part(w, 50, 100), Part(h, 53, 100), Part(w, 70, 100),
                                         Part(h, 56, 100), true));
  AddFrame(shapes, Part(w, 72, 100), Part(h, 53, 100), Part(w, 94, 100), Part(h, 64, 100), line, true);
  // Hatching: thick slanted lines in a box, and one long slanted line above it.
  const std::int64_t hatchLeft = Part(w, 6, 100), hatchRight = Part(w, 44, 100);
  const std::int64_t hatchTop = Part(h, 56, 100), hatchBottom = Part(h, 74, 100);
  AddFrame(shapes, hatchLeft, hatchTop, hatchRight, hatchBottom, line, true);
  const std::int64_t run = std::min(hatchBottom - hatchTop, (hatchRight - hatchLeft) / 3);
  for (int i = 0; i <= 5; ++i) {
    const std::int64_t x = hatchLeft + Part(hatchRight - hatchLeft - run, i, 5);
    shapes.push_back(std::make_unique<Stroke>(2 * x, 2 * hatchBottom, 2 * (x + run), 2 * hatchTop,
                                              2 * line, true));
  }
  shapes.push_back(std::make_unique<Stroke>(Part(2 * w, 6, 100), Part(2 * h, 53, 100),
                                            Part(2 * w, 46, 100), Part(2 * h, 49, 100), 2 * line,
                                            true));
  // Digits, then the title band with the name in white.
  AddCentredText(shapes, "0123456789", Part(w, 50, 100), Part(h, 66, 100), Part(w, 94, 100),
                 Part(h, 76, 100), true);
  const std::int64_t bandLeft = Part(w, 6, 100), bandRight = Part(w, 94, 100);
  const std::int64_t bandTop = Part(h, 79, 100), bandBottom = Part(h, 94, 100);
  shapes.push_back(std::make_unique<Box>(bandLeft, bandTop, bandRight, bandBottom, true));
  AddCentredText(shapes, "PELK 0631", bandLeft + Part(bandRight - bandLeft, 5, 100),
                 bandTop + Part(bandBottom - bandTop, 15, 100),
                 bandRight - Part(bandRight - bandLeft, 5, 100),
                 bandBottom - Part(bandBottom - bandTop, 15, 100), false);
  return shapes;
}

Shapes LogoShapes(std::int64_t w, std::int64_t h) {
  Shapes shapes;
  const std::int64_t m = std::min(w, h);
  AddFrame(shapes, 0, 0, w, h, std::max<std::int64_t>(1, m / 30), true);
  const bool wide = w >= h;
  const std::int64_t cx = wide ? m : w, cy = wide ? h : m;  // doubled: the centre of the m x m square
  shapes.push_back(std::make_unique<Disc>(cx, cy, Part(2 * m, 34, 100), Part(2 * m, 26, 100), true));
  shapes.push_back(std::make_unique<Disc>(cx, cy, Part(2 * m, 12, 100), 0, true));
  const std::int64_t gap = Part(m, 8, 100);
  if (wide)
    AddCentredText(shapes, "PELK", m, gap, w - gap, h - gap, true);
  else
    AddCentredText(shapes, "PELK", gap, m, w - gap, h - gap, true);
  return shapes;
}

Shapes BlobShapes(std::int64_t w, std::int64_t h, std::uint64_t seed) {
  constexpr int Count = 120;
  Shapes shapes;
  SplitMix64 random(seed);
  const std::int64_t m = std::min(w, h);
  const std::int64_t smallest = std::max<std::int64_t>(1, 2 * m / 80), largest = std::max<std::int64_t>(smallest, 2 * m / 30);
  for (int i = 0; i < Count; ++i) {
    const auto within = [&random](std::int64_t n) {  // 0 to n - 1
      return static_cast<std::int64_t>(MulHigh(random.Next(), static_cast<std::uint64_t>(n)));
    };
    const std::int64_t cx = 2 * within(w) + 1, cy = 2 * within(h) + 1;
    shapes.push_back(std::make_unique<Disc>(cx, cy, smallest + within(largest - smallest + 1), 0, true));
  }
  return shapes;
}

Shapes TwoDiscShapes(std::int64_t w, std::int64_t h) {
  Shapes shapes;
  const std::int64_t radius = std::min(w / 2, h) * 9 / 10;  // doubled units: 90 % of the half's side
  shapes.push_back(std::make_unique<Disc>(w / 2, h, radius, 0, true));
  shapes.push_back(std::make_unique<Disc>(w + w / 2, h, radius, 0, true));
  return shapes;
}

}  // namespace pelk
