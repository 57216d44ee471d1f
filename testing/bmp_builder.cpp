#include "testing/bmp_builder.h"

#include <algorithm>
#include <stdexcept>

namespace pelk {

namespace {

constexpr std::size_t MaxHeaderBytes = 256;

void Put(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string StoredRow(const std::string& bits, bool setUnusedBits) {
  const std::size_t bytes = (bits.size() + 31) / 32 * 4;
  std::string row(bytes, setUnusedBits ? '\xFF' : '\0');
  for (std::size_t i = 0; i < bits.size(); ++i) {
    const auto mask = static_cast<unsigned char>(0x80u >> (i % 8));
    auto& byte = reinterpret_cast<unsigned char&>(row[i / 8]);
    if (bits[i] == '1')
      byte |= mask;
    else if (bits[i] == '0')
      byte &= static_cast<unsigned char>(~mask);
    else
      throw std::invalid_argument("BMP row bits must be '0' or '1': " + bits);
  }
  return row;
}

}  // namespace

BmpSpec OneBitBmp(std::vector<std::string> rows) {
  BmpSpec layout;
  layout.Width = rows.empty() ? 0 : static_cast<std::int32_t>(rows.front().size());
  layout.Height = static_cast<std::int32_t>(rows.size());
  layout.ColorsUsed = 2;
  layout.Rows = std::move(rows);
  return layout;
}

std::string BuildBmp(const BmpSpec& layout) {
  const bool core = layout.InfoHeaderSize == 12;
  std::string pixels;
  const bool topDown = layout.Height < 0;
  for (std::size_t i = 0; i < layout.Rows.size(); ++i) {
    const std::string& row = layout.Rows[topDown ? i : layout.Rows.size() - 1 - i];
    pixels += StoredRow(row, layout.SetUnusedBits);
  }

  std::string header;  // the information header
  Put(header, layout.InfoHeaderSize, 4);
  if (core) {
    Put(header, static_cast<std::uint32_t>(layout.Width), 2);
    Put(header, static_cast<std::uint32_t>(layout.Height), 2);
    Put(header, 1, 2);  // planes
    Put(header, layout.BitCount, 2);
  } else {
    Put(header, static_cast<std::uint32_t>(layout.Width), 4);
    Put(header, static_cast<std::uint32_t>(layout.Height), 4);
    Put(header, 1, 2);
    Put(header, layout.BitCount, 2);
    Put(header, layout.Compression, 4);
    Put(header, static_cast<std::uint32_t>(pixels.size()), 4);  // image size
    Put(header, 2835, 4);
    Put(header, 2835, 4);
    Put(header, layout.ColorsUsed, 4);
    Put(header, 0, 4);  // important colours
    // Longer headers carry masks and a colour space, left 0; shorter ones are cut.
    header.resize(std::clamp<std::size_t>(layout.InfoHeaderSize, 4, MaxHeaderBytes), '\0');
  }

  std::string palette;
  for (const Rgb& entry : layout.Palette) {
    palette.push_back(static_cast<char>(entry.B));
    palette.push_back(static_cast<char>(entry.G));
    palette.push_back(static_cast<char>(entry.R));
    if (!core) palette.push_back('\0');
  }

  const std::size_t rowsAt = layout.Magic.size() + 12 + header.size() + palette.size() + layout.GapBeforeRows;
  const std::uint32_t offset = layout.PixelOffset.value_or(static_cast<std::uint32_t>(rowsAt));
  const std::size_t size = rowsAt + pixels.size() + layout.Extra.size();

  std::string file = layout.Magic;
  Put(file, static_cast<std::uint32_t>(size), 4);
  Put(file, 0, 4);  // reserved
  Put(file, offset, 4);
  file += header;
  file += palette;
  file.append(layout.GapBeforeRows, '\0');
  file += pixels;
  file += layout.Extra;
  if (layout.TruncateTo && *layout.TruncateTo < file.size()) file.resize(*layout.TruncateTo);
  return file;
}

}  // namespace pelk
