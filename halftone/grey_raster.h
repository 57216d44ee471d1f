#pragma once
// The grey of the raster, kept for a job whose dots take their depth from it: the picture
// scaled to the raster as for halftoning, one level per raster point.

#include <cstdint>
#include <string>
#include <vector>

#include "halftone/raster_conversion.h"

namespace pelk {

/// Writes the picture's raster twice, reading it once: its grey levels to `greyPath` as a
/// binary PGM (P5, maxval 255, top row first), and to `bitsPath` as a one-bit BMP whose
/// points of some darkness are the ones machined: dark where L < 255, or, with
/// `machineWhite`, light where L > 0. The method and level of `choice` are not used; its
/// size is. Returns the raster's size.
RasterSize WriteGreyRaster(const std::string& bitsPath, const std::string& greyPath, const PictureOpener& open,
                           const RasterChoice& choice, bool machineWhite, const std::string& name,
                           const RowProgress& progress = {});

/// The levels of a PGM that WriteGreyRaster wrote, top row first. Throws RefusedFileError
/// naming `name` for a file of another form or size.
struct GreyLevels {
  std::uint32_t Width = 0, Height = 0;
  std::vector<std::uint8_t> Levels;
};
GreyLevels ReadGreyRaster(const std::string& path, const std::string& name);

}  // namespace pelk
