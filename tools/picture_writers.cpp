#include "tools/picture_writers.h"

#include <string>
#include <vector>

#include "bitmap/bitmap_reader.h"
#include "bitmap/bmp_writer.h"

namespace pelk {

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

}  // namespace pelk
