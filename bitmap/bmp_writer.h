#pragma once
// The header of a one-bit BMP as Pelk's writers make one (the converted raster, the
// sample pictures, the benchmarks' pictures): the 14-byte file header, a 40-byte
// information header, no compression and a palette of two entries; the rows follow it,
// bottom row first.

#include <cstdint>
#include <string>

namespace pelk {

/// Where the rows begin: 14 + 40 bytes of headers and two 4-byte palette entries.
constexpr std::uint32_t OneBitBmpPixelOffset = 14 + 40 + 2 * 4;

struct OneBitBmpLayout {
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;            // stored positive: the rows bottom row first
  std::uint32_t Colour0 = 0x000000;    // the palette entries of bits 0 and 1, as 0xRRGGBB
  std::uint32_t Colour1 = 0xFFFFFF;
  std::uint32_t PixelsPerMetre = 0;    // the resolution both ways; 2835 is 72 dots per inch
  std::uint32_t ImportantColours = 0;  // 0: all of them
};

/// Bytes of the whole file: the headers, the palette and every row padded to 32 bits.
std::uint64_t OneBitBmpFileSize(std::uint32_t width, std::uint32_t height);

/// The OneBitBmpPixelOffset bytes before the rows. A file of 4 GiB or more cannot be
/// told by its header: the callers refuse such a size first.
std::string OneBitBmpHeader(const OneBitBmpLayout& layout);

}  // namespace pelk
