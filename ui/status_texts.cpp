#include "ui/status_texts.h"

#include <cmath>

#include "model/files.h"
#include "model/language_texts.h"
#include "model/number_text.h"

namespace pelk {

double RoundToTenth(double x) {
  // nearbyint rounds in the default mode, to nearest with ties to even.
  return std::nearbyint(x * 10) / 10;
}

std::string WorkAreaText(std::int32_t width, std::int32_t height, long double pitchX, long double pitchY) {
  const double extentX = RoundToTenth(static_cast<double>(width) * static_cast<double>(pitchX));
  const double extentY = RoundToTenth(static_cast<double>(height) * static_cast<double>(pitchY));
  return Texts.PrefixWorkArea + FormatGeneral(extentX) + "x" + FormatGeneral(extentY);
}

std::string PixelSizeText(std::int32_t width, std::int32_t height) {
  return Texts.PrefixPixelSize + std::to_string(width) + "x" + std::to_string(height);
}


std::string PictureFileName(const std::string& path) {
  // The search starts at the fifth-last character and runs towards the front.
  for (std::size_t i = path.size() < 5 ? 0 : path.size() - 5 + 1; i-- > 0;) {
    if (IsPathSeparator(path[i])) return path.substr(i + 1);
  }
  return path;
}

}  // namespace pelk
