#pragma once
// A look at the raster of a picture before it is made: the whole raster reduced to fit an
// area, and a part of it at 1:1, in bounded memory for a raster of any size.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "halftone/raster_conversion.h"

namespace pelk {

struct RasterPreview {
  std::uint32_t RasterWidth = 0;
  std::uint32_t RasterHeight = 0;
  /// The whole raster in at most the asked area, keeping its aspect (the raster itself
  /// when it fits): each point the share of light pixels among the raster pixels it
  /// covers, as a grey level rounded down.
  std::uint32_t FittedWidth = 0;
  std::uint32_t FittedHeight = 0;
  std::vector<std::uint8_t> Fitted;
  /// The raster's pixels (0 dark, 255 light) in a window about its centre.
  std::uint32_t ActualLeft = 0;
  std::uint32_t ActualTop = 0;
  std::uint32_t ActualWidth = 0;
  std::uint32_t ActualHeight = 0;
  std::vector<std::uint8_t> Actual;
  int Level = 0;          // the threshold level used (Otsu's when chosen)
  bool Complete = false;  // false when it was abandoned
};

/// Halftones the picture as RasterRows does and keeps what the preview shows. Returns
/// early, incomplete, once `abandoned` is true. Throws what RasterRows throws. With
/// `grey` the points keep their grey levels instead (depth from the grey, where a point's
/// dot covers as much of it as it is dark).
RasterPreview MakeRasterPreview(const PictureOpener& open, const RasterChoice& choice, const std::string& name,
                                std::uint32_t fitWidth, std::uint32_t fitHeight, std::uint32_t actualWidth,
                                std::uint32_t actualHeight, const std::atomic<bool>& abandoned, bool grey = false);

}  // namespace pelk
