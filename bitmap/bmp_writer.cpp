#include "bitmap/bmp_writer.h"

#include "bitmap/bitmap_reader.h"

namespace pelk {
namespace {

// The low `bytes` bytes of `value`, least significant first, as BMP stores its numbers.
void PutLittleEndian(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::uint64_t OneBitBmpFileSize(std::uint32_t width, std::uint32_t height) {
  return OneBitBmpPixelOffset + RowStride(width) * height;
}

std::string OneBitBmpHeader(const OneBitBmpLayout& layout) {
  std::string header = "BM";
  header.reserve(OneBitBmpPixelOffset);
  PutLittleEndian(header, OneBitBmpFileSize(layout.Width, layout.Height), 4);
  PutLittleEndian(header, 0, 4);  // reserved
  PutLittleEndian(header, OneBitBmpPixelOffset, 4);
  PutLittleEndian(header, 40, 4);  // the information header's size
  PutLittleEndian(header, layout.Width, 4);
  PutLittleEndian(header, layout.Height, 4);
  PutLittleEndian(header, 1, 2);  // planes
  PutLittleEndian(header, 1, 2);  // bits per pixel
  PutLittleEndian(header, 0, 4);  // no compression
  PutLittleEndian(header, RowStride(layout.Width) * layout.Height, 4);
  PutLittleEndian(header, layout.PixelsPerMetre, 4);
  PutLittleEndian(header, layout.PixelsPerMetre, 4);
  PutLittleEndian(header, 2, 4);  // colours used
  PutLittleEndian(header, layout.ImportantColours, 4);
  PutLittleEndian(header, layout.Colour0, 4);  // blue, green, red, 0
  PutLittleEndian(header, layout.Colour1, 4);
  return header;
}

}  // namespace pelk
