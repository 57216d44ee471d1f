#pragma once
// The files of pelk-make-picture's pictures: a one-bit BMP and its truth as a plain PBM,
// streamed a row at a time.

#include <ostream>

#include "tools/picture_maker.h"

namespace pelk {

/// Writes the picture as a one-bit BMP: 40-byte information header, palette
/// [black, white], rows bottom-up, bit 1 = white. Stops early if out fails; the
/// caller checks the stream.
void WriteBmp(std::ostream& out, const PictureMaker& picture);
/// Writes the picture's truth as a plain PBM (P1, 1 = black, rows from the top),
/// lines ending in CR LF and at most 70 characters long.
void WritePbm(std::ostream& out, const PictureMaker& picture);

}  // namespace pelk
