/*
 * Makes any row of a picture from its options alone. The constructor checks the options and
 * prepares what all rows share: the threshold for black, the table of white runs for the sparse
 * kind, or the shapes of a drawn kind. BlackRow clears the caller's buffer and passes it to the
 * row function of the kind. Nothing is carried from one row to the next, which is why rows can be
 * asked for in any order. IsBlack reads its pixel out of such a row, except for the random kind,
 * where it is computed directly.
 */
#include "tools/picture_maker.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "bitmap/bitmap_reader.h"
#include "bitmap/bmp_writer.h"
#include "halftone/bayer_matrix.h"
#include "tools/picture_shapes.h"
#include "tools/splitmix64.h"

namespace pelk {

namespace {

/// Sets (or clears) pixels [begin, end) of a packed row of width pixels.
void Paint(std::span<std::uint8_t> bits, std::int64_t width, std::int64_t begin, std::int64_t end,
           bool black) {
  // Shapes may hand over spans that stick out on either side. Clamping keeps the writes inside the
  // buffer and the bits past the width untouched; the test after it also guarantees that end - 1
  // is not negative.
  begin = std::max<std::int64_t>(begin, 0);
  end = std::min(end, width);
  if (begin >= end) return;
  // For pixels 3 to 17 (begin 3, end 18) first is byte 0 with mask 0x1F, last is byte 2 with mask
  // 0xC0, and byte 1 between them is filled whole.
  const auto first = static_cast<std::size_t>(begin / 8);
  const auto last = static_cast<std::size_t>((end - 1) / 8);
  const auto firstMask = static_cast<std::uint8_t>(0xFFu >> (begin % 8));
  const auto lastMask = static_cast<std::uint8_t>(0xFFu << (7 - (end - 1) % 8));
  auto apply = [&](std::size_t i, std::uint8_t mask) {
    bits[i] = black ? static_cast<std::uint8_t>(bits[i] | mask)
                    : static_cast<std::uint8_t>(bits[i] & ~mask);
  };
  // When both ends lie in one byte the masks must be combined: begin 2 and end 5 give 0x3F and
  // 0xF8, together 0x38. Applied one after the other they would paint all eight pixels.
  if (first == last) {
    apply(first, static_cast<std::uint8_t>(firstMask & lastMask));
    return;
  }
  apply(first, firstMask);
  if (last > first + 1) std::memset(bits.data() + first + 1, black ? 0xFF : 0x00, last - first - 1);
  apply(last, lastMask);
}

}  // namespace

// Compares with PictureKindName, so each name is spelled only once. A new kind has to be added to
// this list too, or its name is not recognized.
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
  // Reached only by a value that is none of the enumerators.
  return "?";
}

// A density of 0.25 gives 2^62, and 0 gives 0, below which no value lies. Density 1 would give
// 2^64, which does not fit, so the constructor keeps it away from here.
std::uint64_t BlackThreshold(double density) {
  // Scaling by a power of two is exact, and the result is below 2^64 for density < 1.
  return static_cast<std::uint64_t>(std::ldexp(density, 64));
}

bool RandomPixelIsBlack(std::uint64_t seed, std::uint64_t blackBelow, std::int32_t width,
                        std::int32_t x, std::int32_t y) {
  // Both factors are widened before they are multiplied, because the index of a pixel in a large
  // picture does not fit in 32 bits. RandomRow must count in the same way, or IsBlack and BlackRow
  // would disagree.
  const std::uint64_t index = static_cast<std::uint64_t>(y) * static_cast<std::uint64_t>(width) +
                              static_cast<std::uint64_t>(x);
  return Mix(seed + (index + 1) * Gamma) < blackBelow;
}

PictureMaker::PictureMaker(const PictureOptions& options) : options_(options) {
  if (options.Width < 1) throw std::invalid_argument("the width must be at least 1");
  if (options.Height < 1) throw std::invalid_argument("the height must be at least 1");
  // The sizes are known to be positive here, so the casts keep their values. The limit is that of
  // the 32-bit size field in a BMP header.
  if (OneBitBmpFileSize(static_cast<std::uint32_t>(options.Width), static_cast<std::uint32_t>(options.Height)) >
          std::numeric_limits<std::uint32_t>::max())
    throw std::invalid_argument("the picture is too big for a BMP file (over 4 GiB)");
  if (!(options.Density >= 0.0 && options.Density <= 1.0))  // also refuses NaN
    throw std::invalid_argument("the density must be from 0 to 1");
  // The threshold for density 1 has no 64-bit value, so a flag stands for it and blackBelow_ stays
  // 0.
  allBlack_ = options.Density == 1.0;
  blackBelow_ = allBlack_ ? 0 : BlackThreshold(options.Density);
  switch (options.Kind) {
    case PictureKind::Sparse:
      if (!allBlack_ && blackBelow_ > 0) {
        // White runs are skipped whole: P(run >= g) = (1 - density)^g, found by
        // binary lifting over the powers (1 - density)^(2^j) in 0.64 fixed point.
        // Only runs shorter than the width matter, so 2^j up to the width will do.
        std::uint64_t power = 0 - blackBelow_;  // 2^64 (1 - density)
        // A width of 9 gives four powers, for runs of 1, 2, 4 and 8. Their sum of 15 is enough to
        // carry a run past the right edge.
        const int count = std::bit_width(static_cast<std::uint32_t>(options.Width));
        for (int j = 0; j < count; ++j) {
          whitePowers_.push_back(power);
          // Squaring doubles the exponent: for density 0.5 the entries are 2^63, 2^62, 2^60 and so
          // on, standing for 1/2, 1/4 and 1/16.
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

// Defaulted here and not in the header, because destroying a unique_ptr<Shape> needs the full type
// and the header only declares Shape.
PictureMaker::~PictureMaker() = default;
PictureMaker::PictureMaker(PictureMaker&&) noexcept = default;
PictureMaker& PictureMaker::operator=(PictureMaker&&) noexcept = default;

void PictureMaker::BlackRow(std::int32_t y, std::span<std::uint8_t> bits) const {
  if (bits.size() < RowBytes()) throw std::invalid_argument("row buffer too small");
  if (y < 0 || y >= options_.Height) throw std::out_of_range("row outside the picture");
  // A larger buffer is allowed, and its bytes past the row are left alone.
  bits = bits.first(RowBytes());
  // Most row functions only add black bits, so whatever the caller's buffer held must be gone
  // first.
  std::fill(bits.begin(), bits.end(), std::uint8_t{0});
  // Both ends of the density range must be settled before the row functions. At density 1
  // blackBelow_ is 0, which RandomRow would turn into white; at threshold 0 whitePowers_ is empty,
  // so SparseRow would find only runs of length 0 and paint everything black.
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
  // Density 1 is left to BlackRow, since blackBelow_ is 0 there and would make the pixel white.
  if (options_.Kind == PictureKind::Random && !allBlack_)
    return RandomPixelIsBlack(options_.Seed, blackBelow_, options_.Width, x, y);
  std::vector<std::uint8_t> row(RowBytes());
  BlackRow(y, row);
  return (row[static_cast<std::size_t>(x) / 8] >> (7 - x % 8)) & 1;
}

// Jumps straight to the generator's state at the start of row y, so no earlier row has to be made.
// The products may wrap, because the generator itself counts modulo 2^64.
void PictureMaker::RandomRow(std::int32_t y, std::span<std::uint8_t> bits) const {
  // The i-th splitmix64 output is Mix(seed + (i + 1) Gamma), i = y width + x.
  std::uint64_t state = options_.Seed + static_cast<std::uint64_t>(y) * static_cast<std::uint64_t>(options_.Width) * Gamma;
  for (std::int32_t x = 0; x < options_.Width; x += 8) {
    // The last byte may hold fewer than eight pixels: at width 12 it gets four, and its low four
    // bits stay 0.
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
    // Tries the longest steps first and takes one if the chance of a run that long is still above
    // u. With density 0.5, width 9 and u at 0.1, steps 8 and 4 fail (1/256, 1/16), step 2 passes
    // (1/4) and step 1 passes (1/8): three white pixels, then a black one.
    for (std::size_t j = whitePowers_.size(); j-- > 0;) {
      const std::uint64_t longer = MulHigh(chance, whitePowers_[j]);
      if (longer > u) {
        chance = longer;
        run += std::int64_t{1} << j;
      }
    }
    x += run;
    // A run that reaches the right edge ends the row, and what is left of it is not carried over.
    // The sum is kept in 64 bits because x and run together can exceed 32.
    if (x >= options_.Width) return;
    bits[static_cast<std::size_t>(x) / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
    ++x;
  }
}

void PictureMaker::DrawnRow(std::int32_t y, std::span<std::uint8_t> bits) const {
  std::vector<Span> spans;
  for (const auto& shape : shapes_) shape->Row(y, spans);
  // Spans are painted in the order of the shapes, so a later white span cuts into black laid down
  // before it.
  for (const Span& span : spans) Paint(bits, options_.Width, span.Begin, span.End, span.Black);
}

void PictureMaker::GradientRow(std::int32_t y, std::span<std::uint8_t> bits) const {
  // Ordered dithering by the Bayer matrix: column x is black where its threshold lies
  // below the darkness there, (x + 1/2) / width of the way from white to black, in 64ths.
  const std::int64_t width = options_.Width;
  for (std::int64_t x = 0; x < width; ++x) {
    // Both sides are multiplied out, so the comparison is exact in integers. At width 320, column
    // 100 gives 201 * 64 = 12864 on the right, and thresholds below 12864 / 640 = 20.1 come out
    // black.
    if (static_cast<std::int64_t>(BayerMatrix[y % 8][x % 8]) * 2 * width < (2 * x + 1) * 64)
      bits[static_cast<std::size_t>(x) / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
  }
}

}  // namespace pelk
