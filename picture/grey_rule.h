#pragma once
// The grey level of a pixel, 0 (black) to 255 (white), from its samples as stored: no
// gamma or colour-profile correction, integer arithmetic only, so that every build
// machines the same pixels.

#include <cstddef>
#include <cstdint>

namespace pelk {

/// A sample of `maxValue` levels scaled to 8 bits: round(v x 255 / maxValue), halves up
/// (for 16 bits this is round(v / 257)). Values above maxValue count as maxValue.
constexpr std::uint8_t ScaleSample(std::uint32_t value, std::uint32_t maxValue) {
  if (value >= maxValue) return 255;
  return static_cast<std::uint8_t>((std::uint64_t{value} * 510 + maxValue) / (std::uint64_t{maxValue} * 2));
}

/// L = (299 R + 587 G + 114 B + 500) div 1000.
constexpr std::uint8_t GreyOfColour(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return static_cast<std::uint8_t>((299 * r + 587 * g + 114 * b + 500) / 1000);
}

/// GreyOfColour of each pixel of a row stored as R, G, B and a fourth byte that is not
/// looked at: the very same levels, four pixels at a time where the processor has SSE2.
void GreyOfRgbxRow(const std::uint8_t* rgbx, std::uint8_t* grey, std::size_t width);

/// A pixel of grey `grey` and opacity `alpha` over white:
/// (L x a + 255 x (255 - a) + 127) div 255.
constexpr std::uint8_t OverWhite(std::uint32_t grey, std::uint32_t alpha) {
  return static_cast<std::uint8_t>((grey * alpha + 255 * (255 - alpha) + 127) / 255);
}

/// A premultiplied (associated) pixel over white: its grey already holds L x a / 255, so
/// the white behind adds 255 - a.
constexpr std::uint8_t PremultipliedOverWhite(std::uint32_t grey, std::uint32_t alpha) {
  const std::uint32_t sum = grey + 255 - alpha;
  return static_cast<std::uint8_t>(sum > 255 ? 255 : sum);
}

/// One ink of four: round((255 - ink) x (255 - black) / 255), the light left of a colour.
constexpr std::uint32_t LightOfInk(std::uint32_t ink, std::uint32_t black) {
  return ((255 - ink) * (255 - black) + 127) / 255;
}

/// CMYK inks (0 no ink, 255 full ink) to grey through R, G and B.
constexpr std::uint8_t GreyOfInks(std::uint32_t c, std::uint32_t m, std::uint32_t y, std::uint32_t k) {
  return GreyOfColour(LightOfInk(c, k), LightOfInk(m, k), LightOfInk(y, k));
}

}  // namespace pelk
