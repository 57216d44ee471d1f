#include "halftone/raster_conversion.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <istream>
#include <limits>
#include <stdexcept>

#include "bitmap/bitmap_reader.h"
#include "bitmap/bmp_writer.h"
#include "halftone/picture_prefetch.h"
#include "halftone/picture_scaling.h"
#include "model/errors.h"
#include "model/files.h"

namespace pelk {

namespace {

constexpr std::uint32_t MaxRasterRows = std::numeric_limits<std::int32_t>::max();
constexpr std::size_t BmpHeaderBytes = OneBitBmpPixelOffset;
constexpr std::size_t BandBytes = 1 << 16;

std::uint32_t RoundedCount(long double value, const char* axis) {
  const long double rounded = std::round(value);
  if (!(rounded >= 1)) throw std::invalid_argument(std::string("the size in millimetres gives no raster ") + axis);
  const long double limit = std::string(axis) == "column" ? MaxPictureWidth : MaxRasterRows;
  if (rounded > limit) {
    throw std::invalid_argument(std::string("the size in millimetres gives more than ") +
                                std::to_string(static_cast<std::uint64_t>(limit)) + " raster " + axis + "s");
  }
  return static_cast<std::uint32_t>(rounded);
}

}  // namespace

bool IsOneBitBmpFile(const std::string& path) {
  std::string start;
  try {
    start = ReadFileStart(path, 30);
  } catch (const InOutError&) {
    return true;
  }
  if (start.size() < 2 || start[0] != 'B' || start[1] != 'M') return false;
  if (start.size() < 30) return true;
  const auto byte = [&](std::size_t at) { return static_cast<std::uint32_t>(static_cast<unsigned char>(start[at])); };
  // The bit count follows the width, height and planes: 16-bit fields after a 12-byte
  // information header, 32-bit width and height after the others.
  const std::size_t at = byte(14) == 12 && byte(15) == 0 && byte(16) == 0 && byte(17) == 0 ? 24 : 28;
  return (byte(at) | byte(at + 1) << 8) == 1;
}

RasterSize RasterSizeFor(std::uint32_t width, std::uint32_t height, std::optional<long double> widthMm,
                         std::optional<long double> heightMm, long double pitchX, long double pitchY) {
  if (!widthMm && !heightMm) return {width, height};
  if (width == 0 || height == 0) throw std::invalid_argument("a picture without pixels cannot be scaled");
  for (const auto& mm : {widthMm, heightMm}) {
    if (mm && !(*mm > 0 && std::isfinite(*mm))) throw std::invalid_argument("a size in millimetres must be above 0");
  }
  if (!(pitchX > 0 && pitchY > 0 && std::isfinite(pitchX) && std::isfinite(pitchY))) {
    throw std::invalid_argument("a size in millimetres needs raster pitches above 0");
  }
  RasterSize size;
  if (widthMm) size.Width = RoundedCount(*widthMm / pitchX, "column");
  if (heightMm) size.Height = RoundedCount(*heightMm / pitchY, "row");
  if (!heightMm) size.Height = RoundedCount(*widthMm * height / width / pitchY, "row");
  if (!widthMm) size.Width = RoundedCount(*heightMm * width / height / pitchX, "column");
  return size;
}

RasterRows::RasterRows(const PictureOpener& open, const RasterChoice& choice, const std::string& name,
                       const std::atomic<bool>* abandoned) {
  const auto openScaled = [&]() -> std::unique_ptr<PictureSource> {
    std::unique_ptr<PictureSource> picture = open();
    const std::uint32_t width = choice.Width ? choice.Width : picture->Width();
    const std::uint32_t height = choice.Height ? choice.Height : picture->Height();
    if (width > static_cast<std::uint32_t>(MaxPictureWidth)) {
      throw RefusedFileError("'" + name + "' gives a raster of " + std::to_string(width) +
                             " columns; at most 65535 can be machined");
    }
    if (width == 0 || height == 0) throw RefusedFileError("'" + name + "' has no pixels");
    // Decoded and scaled ahead on a thread of its own while the rows before are halftoned.
    if (width != picture->Width() || height != picture->Height()) {
      picture = std::make_unique<ScaledPicture>(std::move(picture), width, height);
    }
    return std::make_unique<PrefetchedPicture>(std::move(picture));
  };
  picture_ = openScaled();
  width_ = picture_->Width();
  height_ = picture_->Height();
  grey_.resize(width_);
  level_ = choice.Level;
  if (choice.Method == HalftoneMethod::Threshold && choice.AutoLevel) {
    std::array<std::uint64_t, 256> histogram{};
    for (std::uint32_t y = 0; y < height_ && !(abandoned && *abandoned); ++y) {
      picture_->ReadRow(grey_.data());
      for (std::uint8_t v : grey_) ++histogram[v];
    }
    level_ = OtsuLevel(histogram);
    picture_ = openScaled();
  }
  halftoner_ = std::make_unique<Halftoner>(choice.Method, level_, width_, choice.Screen);
}

RasterRows::~RasterRows() = default;

void RasterRows::NextRow(std::uint8_t* bits) {
  picture_->ReadRow(grey_.data());
  halftoner_->HalftoneRow(grey_.data(), bits);
}

void WriteRasterBmp(const std::string& path, std::uint32_t width, std::uint32_t height,
                    const std::function<void(std::uint8_t* bits)>& nextRow, bool bottomFirst,
                    const RowProgress& progress) {
  const std::uint64_t stride = RowStride(width);
  const std::uint64_t pixelBytes = stride * height;
  if (BmpHeaderBytes + pixelBytes > std::numeric_limits<std::uint32_t>::max()) {
    throw RefusedFileError("a raster of " + std::to_string(width) + " x " + std::to_string(height) +
                           " pixels does not fit in a BMP file");
  }
  AtomicFile file(path);
  file.Write(OneBitBmpHeader({.Width = width, .Height = height, .ImportantColours = 2}));
  // Rows are stored bottom row first: a band of rows given top first is stored reversed,
  // before the band above it.
  const std::uint64_t bandRows = std::max<std::uint64_t>(1, BandBytes / stride);
  std::string band;
  std::uint64_t done = 0;
  while (done < height) {
    const std::uint64_t rows = std::min<std::uint64_t>(bandRows, height - done);
    band.assign(rows * stride, '\0');
    for (std::uint64_t i = 0; i < rows; ++i) {
      const std::uint64_t at = bottomFirst ? i : rows - 1 - i;
      nextRow(reinterpret_cast<std::uint8_t*>(band.data() + at * stride));
    }
    const std::uint64_t lowestStored = bottomFirst ? done : height - done - rows;
    file.WriteAt(BmpHeaderBytes + lowestStored * stride, band);
    done += rows;
    if (progress) progress(static_cast<std::int64_t>(done), static_cast<std::int64_t>(height));
  }
  file.Commit();
}

int WriteConvertedRaster(const std::string& path, const PictureOpener& open, const RasterChoice& choice,
                         const std::string& name, const RowProgress& progress) {
  RasterRows rows(open, choice, name);
  WriteRasterBmp(path, rows.Width(), rows.Height(), [&](std::uint8_t* bits) { rows.NextRow(bits); }, false, progress);
  return rows.Level();
}

void WriteOneBitRaster(const std::string& path, const std::string& bitmapPath, const std::string& name) {
  ReadOnlyFile picture(bitmapPath);
  ReadOnlyFileBuffer buffer(picture);
  std::istream stream(&buffer);
  const BitmapHeaderInfo header = ReadBitmapHeader(stream, name);
  if (header.Width > MaxPictureWidth) {
    throw RefusedFileError("'" + name + "' is " + std::to_string(header.Width) +
                           " pixels wide; at most 65535 pixels can be machined");
  }
  BitmapRowReader reader(stream, header, name);
  RowBuffer row{};
  const auto width = static_cast<std::uint32_t>(header.Width);
  WriteRasterBmp(
      path, width, static_cast<std::uint32_t>(header.Height),
      [&](std::uint8_t* bits) {
        // Rows the file no longer holds machine nothing: they are written light.
        const bool read = reader.ReadNextRow(row) > 0;
        for (std::uint32_t x = 0; x < width; ++x) {
          if (!read || !PixelIsMachined(row, static_cast<std::int32_t>(x), header, false)) {
            bits[x >> 3] |= static_cast<std::uint8_t>(0x80u >> (x & 7));
          }
        }
      },
      true);
}

RasterFolder::RasterFolder() : folder_("pelk-raster-") {}

std::string RasterFolder::PathOf(const std::string& fileName) const { return Utf8Of(folder_.PathOf(fileName)); }

}  // namespace pelk
