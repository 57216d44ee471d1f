#pragma once
// The texts of the status bars that describe the picture, and the picture's file name.

#include <cstdint>
#include <string>

namespace pelk {

/// x rounded to the nearest tenth; a tie goes to the even tenth (0.25 -> 0.2, 0.75 -> 0.8).
double RoundToTenth(double x);

/// PrefixWorkArea followed by the work area's X extent, "x" and its Y extent: each
/// extent the pixel count times its pitch, in double precision, rounded to a tenth and
/// written in the general number format.
std::string WorkAreaText(std::int32_t width, std::int32_t height, long double pitchX, long double pitchY);

/// PrefixPixelSize followed by the width, "x" and the height.
std::string PixelSizeText(std::int32_t width, std::int32_t height);

/// The file name of a picture's path: the part after the last folder separator that
/// stands at least five characters before the end. The search passes over a name of up
/// to four characters (a bare extension), so "x/a.bmp" gives "a.bmp" but "x/abc" gives
/// "x/abc"; the whole path when no such separator exists.
std::string PictureFileName(const std::string& path);

}  // namespace pelk
