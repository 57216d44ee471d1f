#pragma once
// Grey rows to the one-bit raster that is machined: a threshold, an ordered 8 x 8 dither,
// error diffusion (Floyd-Steinberg, Atkinson) or a clustered-dot screen, in whole
// numbers, top row first.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "halftone/clustered_screen.h"

namespace pelk {

enum class HalftoneMethod { Threshold, Ordered, FloydSteinberg, Atkinson, Clustered };

/// The method's name on the command line and in the choices file ("threshold", "ordered",
/// "floyd-steinberg", "atkinson", "clustered").
const char* HalftoneMethodName(HalftoneMethod method);
std::optional<HalftoneMethod> HalftoneMethodNamed(const std::string& name);

inline constexpr int DefaultThresholdLevel = 128;

/// A threshold level written as a whole number of 0 to 255 (one to three digits only).
std::optional<int> ThresholdLevelOf(std::string_view text);

/// Otsu's level of a histogram of grey levels: the level t (1 to 255) for which the
/// classes "below t" and "t and above" have the largest between-class variance
/// n0 n1 (m0 - m1)^2, the smallest such t on a tie; DefaultThresholdLevel when fewer than
/// two levels occur.
int OtsuLevel(const std::array<std::uint64_t, 256>& histogram);

/// Turns the rows of a picture `width` pixels wide, top row first, into rows of the
/// raster as a one-bit BMP stores them: one bit a pixel, the leftmost in the top bit of
/// the first byte, 1 for a light pixel and 0 for a dark one, the bits after the last
/// pixel 0. Whatever the method, a pixel of level L is dark when its value is below the
/// level: threshold: L < level; ordered: L < 4 B + 2, B the Bayer matrix's entry at the
/// pixel's row and column (counted from the top left); error diffusion: L plus the error
/// carried to the pixel below 128, the pixel's error being that value minus 0 (dark) or
/// 255 (light); clustered: as ClusteredScreen says for `screen`.
class Halftoner {
 public:
  Halftoner(HalftoneMethod method, int level, std::uint32_t width, const ScreenShape& screen = {});
  ~Halftoner();

  /// Bytes of one raster row: (width + 7) / 8.
  std::size_t RowBytes() const { return (width_ + 7) / 8; }
  /// Halftones the next row: `grey` holds width levels, `bits` receives RowBytes() bytes.
  void HalftoneRow(const std::uint8_t* grey, std::uint8_t* bits);

 private:
  template <int Step>
  void DiffuseFloydSteinberg(const std::uint8_t* grey, std::uint8_t* bits);
  template <int Step>
  void DiffuseAtkinson(const std::uint8_t* grey, std::uint8_t* bits);

  HalftoneMethod method_;
  int level_;
  std::uint32_t width_;
  std::uint64_t row_ = 0;
  // The error carried to this row and the next two, with two cells of margin on each side
  // that take what falls outside the picture and are cleared again.
  std::vector<std::int32_t> errors_[3];
  std::unique_ptr<ClusteredScreen> screen_;
};

}  // namespace pelk
