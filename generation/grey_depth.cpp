/*
 * Turns the darkness of a picture's points into plunge depths and emits the dots. The plan's
 * constructor reduces either picture source to one darkness byte a point and fills a table of 256
 * levels, so a scan only looks depths up. PrepareCycles has to run before Use, which copies a
 * level's cycle into the run. ScanGreyRow then goes through one row, calling Use before it emits a
 * dot, and FieldDepthAfterwards undoes what Use left in the run.
 */
#include "generation/grey_depth.h"

#include <cmath>
#include <istream>
#include <numbers>

#include "bitmap/bitmap_reader.h"
#include "generation/raster_scan.h"
#include "generation/run_context.h"
#include "halftone/grey_raster.h"
#include "model/errors.h"
#include "model/files.h"
#include "model/job_model.h"
#include "model/number_text.h"
#include "moves/time_estimate.h"

namespace pelk {

// The cut circle's area grows with the depth squared, so the root makes area follow darkness:
// field -1 and darkness 64 give -0.500979, about a quarter of the full area.
long double GreyDotDepth(long double field, int darkness) {
  return field * std::sqrt(static_cast<long double>(darkness) / 255);
}

double DotDiameter(double depth, double toolAngle) {
  return 2 * std::fabs(depth) * std::tan(toolAngle / 2 * std::numbers::pi / 180);
}

GreyDepthPlan::GreyDepthPlan(const ReadOnlyFile& picture, const BitmapHeaderInfo& header,
                             const std::string& pictureName, long double field, const DotDepthOptions& depths,
                             bool machineWhite)
    : width_(static_cast<std::uint32_t>(header.Width)), height_(header.Height) {
  // Widened before multiplying, so the product is not formed in 32 bits.
  const std::size_t points = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  const bool white = machineWhite;
  if (depths.GreyPath.empty()) {
    // A one-bit picture: its machined pixels are the darkest dots.
    darkness_.assign(points, 0);
    ReadOnlyFileBuffer buffer(picture);
    std::istream stream(&buffer);
    BitmapRowReader rows(stream, header, pictureName);
    RowBuffer row{};
    // Rows that are not read keep darkness 0 and so give no dots.
    for (std::int64_t y = 0; y < height_ && rows.ReadNextRow(row) > 0; ++y) {
      for (std::uint32_t x = 0; x < width_; ++x) {
        if (PixelIsMachined(row, static_cast<std::int32_t>(x), header, white)) {
          darkness_[static_cast<std::size_t>(y) * width_ + x] = 255;
        }
      }
    }
  } else {
    const GreyLevels grey = ReadGreyRaster(depths.GreyPath, pictureName);
    if (grey.Width != width_ || static_cast<std::int64_t>(grey.Height) != height_) {
      throw RefusedFileError("'" + pictureName + "': the grey of its raster is not of the raster's size");
    }
    darkness_.resize(points);
    // Stored top row first; the plan keeps the bottom row first, as the run counts them.
    for (std::int64_t y = 0; y < height_; ++y) {
      // The row order is flipped here: with height 3, plan row 0 comes from stored row 2.
      const std::uint8_t* from = grey.Levels.data() + static_cast<std::size_t>(height_ - 1 - y) * width_;
      std::uint8_t* to = darkness_.data() + static_cast<std::size_t>(y) * width_;
      for (std::uint32_t x = 0; x < width_; ++x) to[x] = static_cast<std::uint8_t>(white ? from[x] : 255 - from[x]);
    }
  }
  std::array<bool, 256> present{};
  for (std::uint8_t k : darkness_) present[k] = true;
  // Starts at 1, so level 0 keeps Dot false even when the least depth is 0.
  for (int k = 1; k < 256; ++k) {
    Level& level = levels_[static_cast<std::size_t>(k)];
    const long double depth = GreyDotDepth(field, k);
    // With field -1 and least depth 0.5, darkness 63 (0.497) is left out and 64 (0.501) is a dot.
    level.Dot = !(std::fabs(depth) < depths.MinDepth);
    level.Depth = static_cast<double>(depth);
    level.Text = FormatGeneral(level.Depth);
    // k rises, so the last one kept is the greatest darkness both present and deep enough.
    if (level.Dot && present[static_cast<std::size_t>(k)]) darkest_ = k;
  }
}

const GreyDepthPlan::Level* GreyDepthPlan::Deepest() const {
  return darkest_ ? &levels_[static_cast<std::size_t>(darkest_)] : nullptr;
}

void GreyDepthPlan::PrepareCycles(const TimeModel& timing) {
  for (Level& level : levels_) level.CycleZ = CycleZAt(level.Depth, timing);
}

void GreyDepthPlan::Use(RunContext& run, std::uint8_t darkness) const {
  const Level& level = levels_[darkness];
  run.Variables.Set(Slot::Zd, level.Text);
  run.Scan.OwnDepth = true;
  run.Scan.MoveZ = level.Depth;
  run.Scan.MoveCycleZ = level.CycleZ;
}

std::optional<long double> DeepestDotDepth(const RunContext& run, const std::string& picturePath,
                                           const std::string& name) {
  if (run.DotDepths.Mode != DotDepth::Grey) return std::nullopt;
  long double field = 0;
  try {
    field = ParseNumber(run.Params.DepthZText);
  } catch (const ConvertError&) {
    return std::nullopt;
  }
  const ReadOnlyFile file(picturePath);
  ReadOnlyFileBuffer buffer(file);
  std::istream stream(&buffer);
  const BitmapHeaderInfo header = ReadBitmapHeader(stream, name);
  const GreyDepthPlan plan(file, header, name, field, run.DotDepths, run.Options.MachineWhite);
  const GreyDepthPlan::Level* deepest = plan.Deepest();
  if (!deepest) return std::nullopt;
  return deepest->Depth;
}

void ScanGreyRow(RunContext& run, const GreyDepthPlan& plan, ProgramText& out) {
  RunState& scan = run.Scan;
  const std::int32_t width = run.PictureWidth;
  // The loop counts points, not columns, so x may end at -1 or width without being read.
  std::int32_t x = scan.ScanLeftToRight ? 0 : width - 1;
  for (std::int32_t i = 0; i < width; ++i) {
    const std::uint8_t darkness = plan.DarknessAt(x, scan.RowIndex);
    if (plan.OfDarkness(darkness).Dot) {
      plan.Use(run, darkness);
      // A dot is a run of one point, so it starts at its own column.
      scan.RunStartColumn = x;
      EmitPoint(run, x, out);
    }
    x = scan.ScanLeftToRight ? x + 1 : x - 1;
  }
}

// Copies the text of [zd], so it must be built before the first Use; later it would keep a dot's
// depth instead.
FieldDepthAfterwards::FieldDepthAfterwards(RunContext& run) : run_(run), field_(run.Variables.Get(Slot::Zd)) {}

FieldDepthAfterwards::~FieldDepthAfterwards() {
  run_.Variables.Set(Slot::Zd, field_);
  run_.Scan.OwnDepth = false;
}

}  // namespace pelk
