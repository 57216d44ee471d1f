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
  preview.Level = rows.Level();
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

  // Each fitted point is the share of light raster area it covers, parts of pixels
  // counted in part, so that a ratio that is no whole number shows no lines. In units of
  // 1 / FittedWidth of a raster column, raster column x spans [x * FittedWidth,
  // (x + 1) * FittedWidth) and fitted column t spans [t * width, (t + 1) * width): a raster
  // column overlaps at most two fitted ones, as FittedWidth <= width. Rows likewise.
  struct Split {
    std::uint32_t First = 0;   // the first fitted point it overlaps
    std::uint64_t InFirst = 0;  // the overlap with it; the rest is in the next one
  };
  const auto splits = [](std::uint64_t count, std::uint64_t fitted, std::uint64_t at) {
    const std::uint64_t begin = at * fitted;
    const std::uint64_t end = begin + fitted;
    const std::uint64_t first = begin / count;
    return Split{static_cast<std::uint32_t>(first), std::min(end, (first + 1) * count) - begin};
  };
  const std::uint64_t fittedWidth = preview.FittedWidth;
  const std::uint64_t fittedHeight = preview.FittedHeight;
  std::vector<Split> column(rows.Width());
  for (std::uint64_t x = 0; x < width; ++x) column[x] = splits(width, fittedWidth, x);
  // Light area per point, in units of 1 / (FittedWidth * FittedHeight) of a pixel: a
  // point's whole area is width * height units, below 2^48.
  std::vector<std::uint64_t> light(static_cast<std::size_t>(fittedWidth) * fittedHeight + fittedWidth + 1);
  std::vector<std::uint64_t> rowLight(fittedWidth + 1);
  std::vector<std::uint8_t> bits(rows.RowBytes());
  for (std::uint64_t y = 0; y < height; ++y) {
    if (abandoned) return preview;
    rows.NextRow(bits.data());
    std::fill(rowLight.begin(), rowLight.end(), 0);
    // With the grey, each pixel counts by its level (light area times level / 255).
    const std::uint8_t* levels = grey ? rows.Grey() : nullptr;
    if (levels != nullptr) {
      for (std::uint64_t x = 0; x < width; ++x) {
        const std::uint64_t level = levels[x];
        rowLight[column[x].First] += level * column[x].InFirst;
        rowLight[column[x].First + 1] += level * (fittedWidth - column[x].InFirst);
      }
    } else {
      for (std::uint64_t x = 0; x < width; ++x) {
        if (!((bits[x >> 3] >> (7 - (x & 7))) & 1)) continue;
        rowLight[column[x].First] += column[x].InFirst;
        rowLight[column[x].First + 1] += fittedWidth - column[x].InFirst;
      }
    }
    const Split row = splits(height, fittedHeight, y);
    std::uint64_t* first = light.data() + static_cast<std::size_t>(row.First) * fittedWidth;
    for (std::uint64_t t = 0; t < fittedWidth; ++t) {
      first[t] += rowLight[t] * row.InFirst;
      first[t + fittedWidth] += rowLight[t] * (fittedHeight - row.InFirst);
    }
    if (y >= preview.ActualTop && y < preview.ActualTop + preview.ActualHeight) {
      std::uint8_t* out = preview.Actual.data() + (y - preview.ActualTop) * preview.ActualWidth;
      if (levels != nullptr) {
        std::copy_n(levels + preview.ActualLeft, preview.ActualWidth, out);
      } else {
        for (std::uint32_t i = 0; i < preview.ActualWidth; ++i) {
          const std::uint64_t x = preview.ActualLeft + i;
          out[i] = (bits[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
        }
      }
    }
  }
  preview.Fitted.resize(static_cast<std::size_t>(fittedWidth) * fittedHeight);
  const std::uint64_t area = width * height;
  for (std::size_t i = 0; i < preview.Fitted.size(); ++i) {
    // light / area * 255 without overflow: light < 2^48 and 255 < 2^8; with the grey the
    // levels are in light already (below 2^56).
    preview.Fitted[i] = static_cast<std::uint8_t>(grey ? light[i] / area : light[i] * 255 / area);
  }
  preview.Complete = true;
  return preview;
}

}  // namespace pelk
