#include "tools/picture_maker.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "bitmap/bitmap_reader.h"
#include "bitmap/bmp_writer.h"
#include "halftone/bayer_matrix.h"

namespace pelk {

namespace {

// ---- splitmix64 -------------------------------------------------------------

constexpr std::uint64_t Gamma = 0x9E3779B97F4A7C15u;

constexpr std::uint64_t Mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

class SplitMix64 {
 public:
  explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() { return Mix(state_ += Gamma); }

 private:
  std::uint64_t state_;
};

/// The high 64 bits of a * b, without a 128-bit type.
std::uint64_t MulHigh(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32;
  const std::uint64_t bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
  const std::uint64_t lowLow = aLow * bLow;
  const std::uint64_t highLow = aHigh * bLow;
  const std::uint64_t lowHigh = aLow * bHigh;
  const std::uint64_t middle = (lowLow >> 32) + (highLow & 0xFFFFFFFFu) + (lowHigh & 0xFFFFFFFFu);
  return aHigh * bHigh + (highLow >> 32) + (lowHigh >> 32) + (middle >> 32);
}

// ---- integer geometry ---------------------------------------------------------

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

/// Sets (or clears) pixels [begin, end) of a packed row of width pixels.
void Paint(std::span<std::uint8_t> bits, std::int64_t width, std::int64_t begin, std::int64_t end,
           bool black) {
  begin = std::max<std::int64_t>(begin, 0);
  end = std::min(end, width);
  if (begin >= end) return;
  const auto first = static_cast<std::size_t>(begin / 8);
  const auto last = static_cast<std::size_t>((end - 1) / 8);
  const auto firstMask = static_cast<std::uint8_t>(0xFFu >> (begin % 8));
  const auto lastMask = static_cast<std::uint8_t>(0xFFu << (7 - (end - 1) % 8));
  auto apply = [&](std::size_t i, std::uint8_t mask) {
    bits[i] = black ? static_cast<std::uint8_t>(bits[i] | mask)
                    : static_cast<std::uint8_t>(bits[i] & ~mask);
  };
  if (first == last) {
    apply(first, static_cast<std::uint8_t>(firstMask & lastMask));
    return;
  }
  apply(first, firstMask);
  if (last > first + 1) std::memset(bits.data() + first + 1, black ? 0xFF : 0x00, last - first - 1);
  apply(last, lastMask);
}

}  // namespace

// ---- shapes of the drawing and the logo -------------------------------------
//
// Everything is integer arithmetic, so a drawing comes out bit for bit the same on
// every platform and compiler. Positions are in doubled pixel units, where the
// centre of pixel x is 2x + 1: a pixel belongs to a shape when its centre does.

struct Span {
  std::int64_t Begin = 0;  // pixels [Begin, End)
  std::int64_t End = 0;
  bool Black = true;  // runs are painted in order, so a white run clears what lies below
};

class Shape {
 public:
  virtual ~Shape() = default;
  virtual void Row(std::int64_t y, std::vector<Span>& spans) const = 0;
};

namespace {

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

using Shapes = std::vector<std::unique_ptr<Shape>>;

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

/// A technical drawing: a frame, a title band with white lettering, discs, rings,
/// a cross-haired circle, bars, hatching and a row of digits.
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

/// The bundled logo: a frame, a ring around a disc, and the word PELK beside it
/// (below it in a picture taller than wide).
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

/// Separate blobs: 120 solid discs whose radii run from 1/80 to 1/30 of the shorter side,
/// their centres anywhere in the picture.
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

/// Two solid discs side by side, each filling most of its half.
Shapes TwoDiscShapes(std::int64_t w, std::int64_t h) {
  Shapes shapes;
  const std::int64_t radius = std::min(w / 2, h) * 9 / 10;  // doubled units: 90 % of the half's side
  shapes.push_back(std::make_unique<Disc>(w / 2, h, radius, 0, true));
  shapes.push_back(std::make_unique<Disc>(w + w / 2, h, radius, 0, true));
  return shapes;
}

}  // namespace

// ---- kinds --------------------------------------------------------------------

std::optional<PictureKind> ParsePictureKind(std::string_view name) {
  for (PictureKind kind : {PictureKind::Random, PictureKind::Sparse, PictureKind::Drawing, PictureKind::Logo,
                           PictureKind::Blobs, PictureKind::Gradient, PictureKind::Discs})
    if (name == PictureKindName(kind)) return kind;
  return std::nullopt;
}

std::string_view PictureKindName(PictureKind kind) {
  switch (kind) {
    case PictureKind::Random: return "random";
    case PictureKind::Sparse: return "sparse";
    case PictureKind::Drawing: return "drawing";
    case PictureKind::Logo: return "logo";
    case PictureKind::Blobs: return "blobs";
    case PictureKind::Gradient: return "gradient";
    case PictureKind::Discs: return "discs";
  }
  return "?";
}

std::uint64_t BlackThreshold(double density) {
  // Scaling by a power of two is exact, and the result is below 2^64 for density < 1.
  return static_cast<std::uint64_t>(std::ldexp(density, 64));
}

bool RandomPixelIsBlack(std::uint64_t seed, std::uint64_t blackBelow, std::int32_t width,
                        std::int32_t x, std::int32_t y) {
  const std::uint64_t index = static_cast<std::uint64_t>(y) * static_cast<std::uint64_t>(width) +
                              static_cast<std::uint64_t>(x);
  return Mix(seed + (index + 1) * Gamma) < blackBelow;
}

PictureMaker::PictureMaker(const PictureOptions& options) : options_(options) {
  if (options.Width < 1) throw std::invalid_argument("the width must be at least 1");
  if (options.Height < 1) throw std::invalid_argument("the height must be at least 1");
  if (OneBitBmpFileSize(static_cast<std::uint32_t>(options.Width), static_cast<std::uint32_t>(options.Height)) >
          std::numeric_limits<std::uint32_t>::max())
    throw std::invalid_argument("the picture is too big for a BMP file (over 4 GiB)");
  if (!(options.Density >= 0.0 && options.Density <= 1.0))  // also refuses NaN
    throw std::invalid_argument("the density must be from 0 to 1");
  allBlack_ = options.Density == 1.0;
  blackBelow_ = allBlack_ ? 0 : BlackThreshold(options.Density);
  switch (options.Kind) {
    case PictureKind::Sparse:
      if (!allBlack_ && blackBelow_ > 0) {
        // White runs are skipped whole: P(run >= g) = (1 - density)^g, found by
        // binary lifting over the powers (1 - density)^(2^j) in 0.64 fixed point.
        // Only runs shorter than the width matter, so 2^j up to the width will do.
        std::uint64_t power = 0 - blackBelow_;  // 2^64 (1 - density)
        const int count = std::bit_width(static_cast<std::uint32_t>(options.Width));
        for (int j = 0; j < count; ++j) {
          whitePowers_.push_back(power);
          power = MulHigh(power, power);
        }
      }
      break;
    case PictureKind::Drawing: shapes_ = DrawingShapes(options.Width, options.Height); break;
    case PictureKind::Logo: shapes_ = LogoShapes(options.Width, options.Height); break;
    case PictureKind::Blobs: shapes_ = BlobShapes(options.Width, options.Height, options.Seed); break;
    case PictureKind::Discs: shapes_ = TwoDiscShapes(options.Width, options.Height); break;
    case PictureKind::Random:
    case PictureKind::Gradient: break;
  }
}

PictureMaker::~PictureMaker() = default;
PictureMaker::PictureMaker(PictureMaker&&) noexcept = default;
PictureMaker& PictureMaker::operator=(PictureMaker&&) noexcept = default;

void PictureMaker::BlackRow(std::int32_t y, std::span<std::uint8_t> bits) const {
  if (bits.size() < RowBytes()) throw std::invalid_argument("row buffer too small");
  if (y < 0 || y >= options_.Height) throw std::out_of_range("row outside the picture");
  bits = bits.first(RowBytes());
  std::fill(bits.begin(), bits.end(), std::uint8_t{0});
  if (options_.Kind == PictureKind::Random || options_.Kind == PictureKind::Sparse) {
    if (allBlack_) {
      Paint(bits, options_.Width, 0, options_.Width, true);
      return;
    }
    if (blackBelow_ == 0) return;
  }
  switch (options_.Kind) {
    case PictureKind::Random: RandomRow(y, bits); break;
    case PictureKind::Sparse: SparseRow(y, bits); break;
    case PictureKind::Drawing:
    case PictureKind::Logo:
    case PictureKind::Blobs:
    case PictureKind::Discs: DrawnRow(y, bits); break;
    case PictureKind::Gradient: GradientRow(y, bits); break;
  }
}

bool PictureMaker::IsBlack(std::int32_t x, std::int32_t y) const {
  if (x < 0 || x >= options_.Width || y < 0 || y >= options_.Height)
    throw std::out_of_range("pixel outside the picture");
  if (options_.Kind == PictureKind::Random && !allBlack_)
    return RandomPixelIsBlack(options_.Seed, blackBelow_, options_.Width, x, y);
  std::vector<std::uint8_t> row(RowBytes());
  BlackRow(y, row);
  return (row[static_cast<std::size_t>(x) / 8] >> (7 - x % 8)) & 1;
}

void PictureMaker::RandomRow(std::int32_t y, std::span<std::uint8_t> bits) const {
  // The i-th splitmix64 output is Mix(seed + (i + 1) Gamma), i = y width + x.
  std::uint64_t state = options_.Seed + static_cast<std::uint64_t>(y) * static_cast<std::uint64_t>(options_.Width) * Gamma;
  for (std::int32_t x = 0; x < options_.Width; x += 8) {
    const int count = std::min(8, options_.Width - x);
    unsigned byte = 0;
    for (int i = 0; i < count; ++i) {  // without a branch: black and white come at random
      state += Gamma;
      byte |= static_cast<unsigned>(Mix(state) < blackBelow_) << (7 - i);
    }
    bits[static_cast<std::size_t>(x) / 8] = static_cast<std::uint8_t>(byte);
  }
}

void PictureMaker::SparseRow(std::int32_t y, std::span<std::uint8_t> bits) const {
  // Each row has a generator of its own, so rows come out the same in any order.
  SplitMix64 random(Mix(options_.Seed + (static_cast<std::uint64_t>(y) + 1) * Gamma));
  std::int64_t x = 0;
  for (;;) {
    const std::uint64_t u = random.Next();
    std::uint64_t chance = std::numeric_limits<std::uint64_t>::max();  // (1 - density)^run
    std::int64_t run = 0;
    for (std::size_t j = whitePowers_.size(); j-- > 0;) {
      const std::uint64_t longer = MulHigh(chance, whitePowers_[j]);
      if (longer > u) {
        chance = longer;
        run += std::int64_t{1} << j;
      }
    }
    x += run;
    if (x >= options_.Width) return;
    bits[static_cast<std::size_t>(x) / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
    ++x;
  }
}

void PictureMaker::DrawnRow(std::int32_t y, std::span<std::uint8_t> bits) const {
  std::vector<Span> spans;
  for (const auto& shape : shapes_) shape->Row(y, spans);
  for (const Span& span : spans) Paint(bits, options_.Width, span.Begin, span.End, span.Black);
}

void PictureMaker::GradientRow(std::int32_t y, std::span<std::uint8_t> bits) const {
  // Ordered dithering by the Bayer matrix: column x is black where its threshold lies
  // below the darkness there, (x + 1/2) / width of the way from white to black, in 64ths.
  const std::int64_t width = options_.Width;
  for (std::int64_t x = 0; x < width; ++x) {
    if (static_cast<std::int64_t>(BayerMatrix[y % 8][x % 8]) * 2 * width < (2 * x + 1) * 64)
      bits[static_cast<std::size_t>(x) / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
  }
}

// ---- writers ------------------------------------------------------------------

void WriteBmp(std::ostream& out, const PictureMaker& picture) {
  const std::int32_t width = picture.Width(), height = picture.Height();
  const auto stride = static_cast<std::size_t>(RowStride(width));
  // Black, white; 72 dots per inch.
  const std::string header = OneBitBmpHeader({.Width = static_cast<std::uint32_t>(width),
                                              .Height = static_cast<std::uint32_t>(height),
                                              .PixelsPerMetre = 2835});
  out.write(header.data(), static_cast<std::streamsize>(header.size()));

  std::vector<std::uint8_t> black(picture.RowBytes());
  std::string stored(stride, '\0');
  const std::size_t fullBytes = static_cast<std::size_t>(width) / 8;
  const unsigned restBits = static_cast<unsigned>(width) % 8;
  for (std::int32_t y = height - 1; y >= 0 && out; --y) {
    picture.BlackRow(y, black);
    for (std::size_t i = 0; i < fullBytes; ++i) stored[i] = static_cast<char>(~black[i]);
    if (restBits != 0)  // the unused bits of the last byte stay 0
      stored[fullBytes] = static_cast<char>(~black[fullBytes] & (0xFF00u >> restBits));
    out.write(stored.data(), static_cast<std::streamsize>(stride));
  }
}

void WritePbm(std::ostream& out, const PictureMaker& picture) {
  constexpr std::size_t LineLength = 70;
  const std::int32_t width = picture.Width(), height = picture.Height();
  out << "P1\r\n" << width << ' ' << height << "\r\n";
  std::vector<std::uint8_t> black(picture.RowBytes());
  std::string line;
  for (std::int32_t y = 0; y < height && out; ++y) {
    picture.BlackRow(y, black);
    for (std::int32_t x = 0; x < width; ++x) {
      line.push_back(((black[static_cast<std::size_t>(x) / 8] >> (7 - x % 8)) & 1) ? '1' : '0');
      if (line.size() == LineLength || x == width - 1) {
        line += "\r\n";
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
        line.clear();
      }
    }
  }
}

// ---- command line -------------------------------------------------------------

const std::string_view PictureUsage =
    "Usage: pelk-make-picture --kind KIND --width W --height H [--density D] [--seed S]\n"
    "                         [--pbm TRUTH.pbm] OUT.bmp\n"
    "Writes a one-bit BMP picture (palette black, white; rows bottom-up).\n"
    "\n"
    "  --kind KIND     random   each pixel black with chance D (default 0.5)\n"
    "                  sparse   the same for tiny chances (default D 0.001), fast at any size\n"
    "                  drawing  circles, rectangles, thick lines and text\n"
    "                  logo     the word PELK beside a ring, in a frame\n"
    "                  blobs    120 solid discs of random sizes at random places (seed S)\n"
    "                  gradient white at the left to black at the right, ordered dithering\n"
    "                  discs    two large solid discs side by side\n"
    "  --width W       pixels, 1 or more\n"
    "  --height H      pixels, 1 or more (the file must stay under 4 GiB)\n"
    "  --density D     random and sparse: chance of a black pixel, 0 to 1\n"
    "  --seed S        random, sparse and blobs: a whole number from 0 to 2^64-1 (default 1)\n"
    "  --pbm FILE      also write the picture as a plain PBM (P1, 1 = black, rows from the top)\n"
    "  --help          show this text\n"
    "\n"
    "Every file is written beside its target under a temporary name and renamed when\n"
    "complete; on failure nothing is left behind and an existing file is kept.\n";

namespace {

template <typename Number>
Number ParseWhole(const std::string& option, const std::string& text, Number low, Number high) {
  Number value{};
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ptr != end || ec != std::errc() || value < low || value > high)
    throw std::invalid_argument(option + " must be a whole number from " + std::to_string(low) +
                                " to " + std::to_string(high) + ", not '" + text + "'");
  return value;
}

double ParseDensity(const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  // General format only: no "inf", "nan" (checked below) or hexadecimal forms.
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
  if (text.empty() || ptr != end || ec != std::errc() || !(value >= 0.0 && value <= 1.0))
    throw std::invalid_argument("--density must be a number from 0 to 1, not '" + text + "'");
  return value;
}

}  // namespace

PictureRequest ParsePictureArguments(const std::vector<std::string>& args) {
  PictureRequest request;
  std::optional<std::string> kind, width, height, density, seed, truth, output;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      request.Help = true;
      return request;
    }
    if (arg.size() >= 2 && arg.compare(0, 2, "--") == 0) {
      std::string name = arg, value;
      bool hasValue = false;
      if (const auto equals = arg.find('='); equals != std::string::npos) {
        name = arg.substr(0, equals);
        value = arg.substr(equals + 1);
        hasValue = true;
      }
      std::optional<std::string>* slot = name == "--kind"      ? &kind
                                         : name == "--width"   ? &width
                                         : name == "--height"  ? &height
                                         : name == "--density" ? &density
                                         : name == "--seed"    ? &seed
                                         : name == "--pbm"     ? &truth
                                                               : nullptr;
      if (slot == nullptr) throw std::invalid_argument("unknown option '" + name + "'");
      if (slot->has_value()) throw std::invalid_argument(name + " is given twice");
      if (!hasValue) {
        if (i + 1 >= args.size()) throw std::invalid_argument(name + " needs a value");
        value = args[++i];
      }
      *slot = value;
    } else if (arg.size() >= 2 && arg[0] == '-') {
      throw std::invalid_argument("unknown option '" + arg + "'");
    } else {
      if (output) throw std::invalid_argument("more than one output file: '" + *output + "' and '" + arg + "'");
      output = arg;
    }
  }
  if (!kind) throw std::invalid_argument("--kind is missing");
  const auto parsedKind = ParsePictureKind(*kind);
  if (!parsedKind)
    throw std::invalid_argument("unknown kind '" + *kind +
                                "' (random, sparse, drawing, logo, blobs, gradient or discs)");
  if (!width) throw std::invalid_argument("--width is missing");
  if (!height) throw std::invalid_argument("--height is missing");
  if (!output || output->empty()) throw std::invalid_argument("the output file is missing");
  const bool randomKind = *parsedKind == PictureKind::Random || *parsedKind == PictureKind::Sparse;
  if (!randomKind && density) throw std::invalid_argument("--density is used only by the kinds random and sparse");
  if (!randomKind && *parsedKind != PictureKind::Blobs && seed)
    throw std::invalid_argument("--seed is used only by the kinds random, sparse and blobs");
  if (truth && truth->empty()) throw std::invalid_argument("--pbm needs a file name");

  PictureOptions& options = request.Picture;
  options.Kind = *parsedKind;
  constexpr std::int32_t Largest = std::numeric_limits<std::int32_t>::max();
  options.Width = ParseWhole<std::int32_t>("--width", *width, 1, Largest);
  options.Height = ParseWhole<std::int32_t>("--height", *height, 1, Largest);
  options.Density = density ? ParseDensity(*density) : options.Kind == PictureKind::Sparse ? 0.001 : 0.5;
  if (seed)
    options.Seed = ParseWhole<std::uint64_t>("--seed", *seed, 0, std::numeric_limits<std::uint64_t>::max());
  PictureMaker check(options);  // throws for a picture too big for a BMP file
  request.Output = *output;
  request.Truth = truth.value_or("");
  return request;
}

}  // namespace pelk
