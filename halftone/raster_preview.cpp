#include "halftone/raster_preview.h"

#include <algorithm>

namespace pelk {

RasterPreview MakeRasterPreview(const PictureOpener& open, const RasterChoice& choice, const std::string& name,
                                std::uint32_t fitWidth, std::uint32_t fitHeight, std::uint32_t actualWidth,
                                std::uint32_t actualHeight, const std::atomic<bool>& abandoned, bool grey) {
  RasterPreview preview;
  if (abandoned) return preview;
  RasterRows rows(open, choice, name, &abandoned);
  const std::uint64_t width = rows.Width();
  const std::uint64_t height = rows.Height();
  preview.RasterWidth = rows.Width();
  preview.RasterHeight = rows.Height();
  fitWidth = std::max<std::uint32_t>(fitWidth, 1);
  fitHeight = std::max<std::uint32_t>(fitHeight, 1);
  if (width <= fitWidth && height <= fitHeight) {
    preview.FittedWidth = rows.Width();
    preview.FittedHeight = rows.Height();
  } else if (width * fitHeight >= height * fitWidth) {
    preview.FittedWidth = fitWidth;
    preview.FittedHeight = static_cast<std::uint32_t>(std::max<std::uint64_t>(1, height * fitWidth / width));
  } else {
    preview.FittedHeight = fitHeight;
    preview.FittedWidth = static_cast<std::uint32_t>(std::max<std::uint64_t>(1, width * fitHeight / height));
  }
  preview.ActualWidth = static_cast<std::uint32_t>(std::min<std::uint64_t>(actualWidth, width));
  preview.ActualHeight = static_cast<std::uint32_t>(std::min<std::uint64_t>(actualHeight, height));
  preview.ActualLeft = static_cast<std::uint32_t>((width - preview.ActualWidth) / 2);
  preview.ActualTop = static_cast<std::uint32_t>((height - preview.ActualHeight) / 2);
  preview.Actual.resize(static_cast<std::size_t>(preview.ActualWidth) * preview.ActualHeight);

  // The fitted point of raster column x is x * FittedWidth / width, of row y likewise.
  std::vector<std::uint32_t> column(rows.Width());
  for (std::uint64_t x = 0; x < width; ++x) column[x] = static_cast<std::uint32_t>(x * preview.FittedWidth / width);
  std::vector<std::uint64_t> light(static_cast<std::size_t>(preview.FittedWidth) * preview.FittedHeight);
  std::vector<std::uint64_t> all(light.size());
  std::vector<std::uint8_t> bits(rows.RowBytes());
  for (std::uint64_t y = 0; y < height; ++y) {
    if (abandoned) return preview;
    rows.NextRow(bits.data());
    if (grey) {
      // Each level as a run of light points of its share.
      const std::uint8_t* levels = rows.Grey();
      const std::size_t fitted = static_cast<std::size_t>(y * preview.FittedHeight / height) * preview.FittedWidth;
      for (std::uint64_t x = 0; x < width; ++x) {
        light[fitted + column[x]] += levels[x];
        all[fitted + column[x]] += 255;
      }
      if (y >= preview.ActualTop && y < preview.ActualTop + preview.ActualHeight) {
        std::copy_n(levels + preview.ActualLeft, preview.ActualWidth,
                    preview.Actual.data() + (y - preview.ActualTop) * preview.ActualWidth);
      }
      continue;
    }
    const std::size_t fittedRow = static_cast<std::size_t>(y * preview.FittedHeight / height) * preview.FittedWidth;
    for (std::uint64_t x = 0; x < width; ++x) {
      const bool isLight = (bits[x >> 3] >> (7 - (x & 7))) & 1;
      light[fittedRow + column[x]] += isLight;
      ++all[fittedRow + column[x]];
    }
    if (y >= preview.ActualTop && y < preview.ActualTop + preview.ActualHeight) {
      std::uint8_t* out = preview.Actual.data() + (y - preview.ActualTop) * preview.ActualWidth;
      for (std::uint32_t i = 0; i < preview.ActualWidth; ++i) {
        const std::uint64_t x = preview.ActualLeft + i;
        out[i] = (bits[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
      }
    }
  }
  preview.Fitted.resize(light.size());
  for (std::size_t i = 0; i < light.size(); ++i) {
    preview.Fitted[i] = static_cast<std::uint8_t>(all[i] ? light[i] * 255 / all[i] : 255);
  }
  preview.Complete = true;
  return preview;
}

}  // namespace pelk
