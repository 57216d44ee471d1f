#pragma once

// BMP files built in memory for the tests of a BMP reader: the common layouts
// and the odd or hostile ones that real files and attackers bring.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pelk {

struct Rgb {
  std::uint8_t R = 0;
  std::uint8_t G = 0;
  std::uint8_t B = 0;
};

/// A BMP file to build: by default a one-bit picture, rows bottom-up, palette
/// [black, white], colour count 0 (meaning 2), no rows.
struct BmpSpec {
  std::string Magic = "BM";  // the first bytes of the file
  std::int32_t Width = 0;    // written as given (a 12-byte header keeps the low 16 bits)
  std::int32_t Height = 0;   // negative: the rows are stored top-down
  std::uint16_t BitCount = 1;
  /// 12 writes the core header (16-bit width and height, no further fields).
  /// Any other size writes the 40-byte layout cut or zero-extended to that many
  /// bytes (4 to 256; a larger field still takes 256): 52, 56, 64, 108, 124, ...
  std::uint32_t InfoHeaderSize = 40;
  std::uint32_t Compression = 0;
  std::uint32_t ColorsUsed = 0;
  std::vector<Rgb> Palette = {{0, 0, 0}, {255, 255, 255}};  // 4 bytes each, 3 after a 12-byte header
  std::size_t GapBeforeRows = 0;  // zero bytes between the palette and the rows
  /// The pixel-data offset field, where it differs from where the rows really are
  /// (after the palette and the gap): the rows stay where they are.
  std::optional<std::uint32_t> PixelOffset;
  /// The stored bits of each row, '1' or '0', top row first as a person reads the
  /// picture; each row is padded to whole 32-bit words. Rows may differ in length
  /// and need not match Width or Height: the builder stores what it is given.
  std::vector<std::string> Rows;
  bool SetUnusedBits = false;  // pad the rows with 1 bits instead of 0
  std::string Extra;           // bytes after the rows
  std::optional<std::size_t> TruncateTo;  // cut the finished file to this many bytes
};

/// The common one-bit layout for rows of '1'/'0' (1 = white with the default
/// palette): 40-byte header, width and height taken from the rows.
BmpSpec OneBitBmp(std::vector<std::string> rows);

/// The file's bytes. The size field holds the untruncated size. Throws
/// std::invalid_argument for a row character other than '0' or '1'.
std::string BuildBmp(const BmpSpec& layout);

}  // namespace pelk
