#include "halftone/grey_raster.h"

#include <cstring>
#include <limits>

#include "model/errors.h"
#include "model/files.h"

namespace pelk {

RasterSize WriteGreyRaster(const std::string& bitsPath, const std::string& greyPath, const PictureOpener& open,
                           const RasterChoice& choice, bool machineWhite, const std::string& name,
                           const RowProgress& progress) {
  RasterChoice dots = choice;
  dots.Method = HalftoneMethod::Threshold;
  dots.AutoLevel = false;
  // Dark below the level: every point but white ones, or only black ones for white.
  dots.Level = machineWhite ? 1 : 255;
  RasterRows rows(open, dots, name);
  AtomicFile grey(greyPath);
  grey.Write("P5\n" + std::to_string(rows.Width()) + " " + std::to_string(rows.Height()) + "\n255\n");
  std::string band;
  WriteRasterBmp(
      bitsPath, rows.Width(), rows.Height(),
      [&](std::uint8_t* bits) {
        rows.NextRow(bits);
        band.append(reinterpret_cast<const char*>(rows.Grey()), rows.Width());
        if (band.size() >= (1 << 16)) {
          grey.Write(band);
          band.clear();
        }
      },
      false, progress);
  grey.Write(band);
  grey.Commit();
  return {rows.Width(), rows.Height()};
}

GreyLevels ReadGreyRaster(const std::string& path, const std::string& name) {
  const std::string bytes = ReadWholeFile(path);
  GreyLevels grey;
  // "P5", then width, height and maxval, each after one white space.
  std::size_t at = 2;
  const auto number = [&]() -> std::uint64_t {
    if (at >= bytes.size() || (bytes[at] != '\n' && bytes[at] != ' ')) return 0;
    ++at;
    std::uint64_t value = 0;
    std::size_t digits = 0;
    while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && digits < 10) {
      value = value * 10 + static_cast<std::uint64_t>(bytes[at++] - '0');
      ++digits;
    }
    return digits ? value : 0;
  };
  const bool p5 = bytes.rfind("P5", 0) == 0;
  const std::uint64_t width = p5 ? number() : 0;
  const std::uint64_t height = width ? number() : 0;
  const std::uint64_t maxval = height ? number() : 0;
  if (!p5 || width == 0 || height == 0 || maxval != 255 || width > std::numeric_limits<std::uint32_t>::max() ||
      height > std::numeric_limits<std::uint32_t>::max() || at >= bytes.size() || bytes[at] != '\n' ||
      bytes.size() - at - 1 != width * height) {
    throw RefusedFileError("'" + name + "': the grey of its raster cannot be read");
  }
  grey.Width = static_cast<std::uint32_t>(width);
  grey.Height = static_cast<std::uint32_t>(height);
  grey.Levels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at + 1), bytes.end());
  return grey;
}

}  // namespace pelk
