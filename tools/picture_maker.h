#pragma once

// One-bit pictures for the examples, the tests and the benchmarks: each kind of
// picture gives any of its rows on request, so that the writers (picture_writers.h)
// stream a picture of any size in the memory of one row.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace pelk {

enum class PictureKind {
  Random,   // each pixel black with the density's probability
  Sparse,   // the same for tiny densities, made by skipping the white gaps
  Drawing,  // circles, rectangles, thick lines and text: a technical drawing
  Logo,     // the bundled example: the word PELK beside a ring, in a frame
  Blobs,    // 120 solid discs of random sizes at random places: a logo of separate blobs
  Gradient, // white at the left to black at the right, ordered dithering
  Discs,    // two large solid discs side by side
};

std::optional<PictureKind> ParsePictureKind(std::string_view name);
std::string_view PictureKindName(PictureKind kind);

struct PictureOptions {
  PictureKind Kind = PictureKind::Random;
  std::int32_t Width = 1;
  std::int32_t Height = 1;
  double Density = 0.5;   // random and sparse only: chance of a black pixel, 0 to 1
  std::uint64_t Seed = 1; // random, sparse and blobs only
};

class Shape;  // a drawn element of the drawn kinds (picture_shapes.h)

class PictureMaker {
 public:
  /// Throws std::invalid_argument with a one-line reason for a picture that cannot
  /// be made (size below 1 or too big for a BMP file, density outside 0 to 1).
  explicit PictureMaker(const PictureOptions& options);
  ~PictureMaker();
  PictureMaker(PictureMaker&&) noexcept;
  PictureMaker& operator=(PictureMaker&&) noexcept;

  std::int32_t Width() const { return options_.Width; }
  std::int32_t Height() const { return options_.Height; }
  std::size_t RowBytes() const { return (static_cast<std::size_t>(options_.Width) + 7) / 8; }

  /// Row y (0 = top) as black bits: bit 7 of bits[0] is the leftmost pixel, 1 is
  /// black, bits past the width are 0. bits must hold RowBytes() bytes. Rows may be
  /// asked for in any order and always come out the same.
  void BlackRow(std::int32_t y, std::span<std::uint8_t> bits) const;
  /// The pixel's colour as BlackRow gives it (a whole row is made for most kinds).
  bool IsBlack(std::int32_t x, std::int32_t y) const;

 private:
  void RandomRow(std::int32_t y, std::span<std::uint8_t> bits) const;
  void SparseRow(std::int32_t y, std::span<std::uint8_t> bits) const;
  void DrawnRow(std::int32_t y, std::span<std::uint8_t> bits) const;
  void GradientRow(std::int32_t y, std::span<std::uint8_t> bits) const;

  PictureOptions options_;
  std::uint64_t blackBelow_ = 0;  // a random 64-bit value below this makes a black pixel
  bool allBlack_ = false;         // density 1
  std::vector<std::uint64_t> whitePowers_;  // (1 - density)^(2^j) as 0.64 fixed point
  std::vector<std::unique_ptr<Shape>> shapes_;
};

/// The random kind's pixel: pixel i in reading order (i = y * width + x) takes the
/// i-th output of splitmix64 seeded with the seed, black when below blackBelow.
bool RandomPixelIsBlack(std::uint64_t seed, std::uint64_t blackBelow, std::int32_t width,
                        std::int32_t x, std::int32_t y);
/// floor(density * 2^64) for density in [0, 1); exact on every IEEE-754 platform.
std::uint64_t BlackThreshold(double density);

}  // namespace pelk
