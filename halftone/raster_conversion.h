#pragma once
// A picture of any format turned into the one-bit raster that is machined: scaled to the
// chosen size, halftoned, and written as a one-bit BMP that the generation run reads.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "halftone/halftoning.h"
#include "model/temporary_folder.h"
#include "picture/picture_source.h"

namespace pelk {

/// How a picture becomes the raster.
struct RasterChoice {
  HalftoneMethod Method = HalftoneMethod::Threshold;
  int Level = DefaultThresholdLevel;  // of the threshold method
  bool AutoLevel = false;             // the threshold method takes Otsu's level instead
  ScreenShape Screen;                 // of the clustered screen
  std::uint32_t Width = 0;            // raster columns; 0: the picture's own size
  std::uint32_t Height = 0;           // raster rows; 0: the picture's own size
  bool operator==(const RasterChoice&) const = default;
};

struct RasterSize {
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  bool operator==(const RasterSize&) const = default;
};

/// The raster's size for a picture of `width` x `height` pixels given in millimetres:
/// columns = round(widthMm / pitchX), rows = round(heightMm / pitchY), halves away from
/// zero. With one of the two, the other keeps the picture's aspect: rows =
/// round(widthMm x height / width / pitchY), or columns = round(heightMm x width / height /
/// pitchX). Without either, the picture's own size. Throws std::invalid_argument with a
/// message for a size or pitch that is not above zero, a size that gives no column or row,
/// and a raster of more than MaxPictureWidth columns or 2^31 - 1 rows.
RasterSize RasterSizeFor(std::uint32_t width, std::uint32_t height, std::optional<long double> widthMm,
                         std::optional<long double> heightMm, long double pitchX, long double pitchY);

/// Whether the one-bit reader takes the file as its own: it begins with "BM" and its bit
/// count is 1, or it is too short to tell (the reader then says what is wrong with it), or
/// it cannot be opened (likewise).
bool IsOneBitBmpFile(const std::string& path);

/// Opens the picture anew each time it is called (auto levels read it twice).
using PictureOpener = std::function<std::unique_ptr<PictureSource>()>;

/// The raster of a picture, row by row, top row first, as Halftoner delivers them.
class RasterRows {
 public:
  /// Opens the picture (twice for Otsu's level, whose histogram is that of the scaled
  /// picture); `name` names it in messages. Throws RefusedFileError for a raster wider than
  /// MaxPictureWidth columns, and what the picture's reading throws. Once `abandoned` is
  /// true the histogram is left unfinished (the rows are then of no use).
  RasterRows(const PictureOpener& open, const RasterChoice& choice, const std::string& name,
             const std::atomic<bool>* abandoned = nullptr);
  ~RasterRows();

  std::uint32_t Width() const { return width_; }
  std::uint32_t Height() const { return height_; }
  /// The threshold level used (Otsu's when chosen).
  int Level() const { return level_; }
  std::size_t RowBytes() const { return (width_ + 7) / 8; }
  /// Halftones the next row into `bits` (RowBytes() bytes: 1 bits light, 0 bits dark).
  void NextRow(std::uint8_t* bits);
  /// The grey levels (Width() of them) of the row NextRow halftoned last.
  const std::uint8_t* Grey() const { return grey_.data(); }

 private:
  std::unique_ptr<PictureSource> picture_;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  int level_ = DefaultThresholdLevel;
  std::unique_ptr<Halftoner> halftoner_;
  std::vector<std::uint8_t> grey_;
};

/// Writes a one-bit BMP of `width` x `height` pixels whose rows `nextRow` fills in turn
/// (one raster row each, as RasterRows gives them), top row first or, with `bottomFirst`,
/// bottom row first. The file: 14-byte file header, 40-byte information header, palette
/// [black, white], rows bottom-up; it is written whole or not at all, in bounded memory.
/// `progress`, if given, hears the rows done after every band; what it throws ends the
/// writing and leaves no file.
using RowProgress = std::function<void(std::int64_t rowsDone, std::int64_t rowsTotal)>;
void WriteRasterBmp(const std::string& path, std::uint32_t width, std::uint32_t height,
                    const std::function<void(std::uint8_t* bits)>& nextRow, bool bottomFirst = false,
                    const RowProgress& progress = {});

/// The raster of the picture written to `path` as a one-bit BMP; returns the level used.
int WriteConvertedRaster(const std::string& path, const PictureOpener& open, const RasterChoice& choice,
                         const std::string& name, const RowProgress& progress = {});

/// The raster of a one-bit BMP as the generation run machines it, written again as a
/// one-bit BMP with the palette [black, white]: its dark pixels black.
void WriteOneBitRaster(const std::string& path, const std::string& bitmapPath, const std::string& name);

/// A folder of its own under the system's temporary folder for the rasters of one
/// process, removed with what it holds when the object goes.
class RasterFolder {
 public:
  /// Creates the folder; throws InOutError when it cannot.
  RasterFolder();
  /// A path in the folder, as a UTF-8 text.
  std::string PathOf(const std::string& fileName) const;

 private:
  TemporaryFolder folder_;
};

}  // namespace pelk
