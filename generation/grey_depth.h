#pragma once
// Depth from the grey: every point of the raster that has some darkness is a dot plunged
// to a depth of its own, the depth field times the square root of its darkness, so that
// the dot a V-shaped tool cuts darkens as much of its cell as the picture is dark there.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/dot_depth_options.h"

namespace pelk {

struct ProgramText;
struct RunContext;
class ReadOnlyFile;
struct BitmapHeaderInfo;
struct TimeModel;

/// The depth of a dot of darkness k / 255 (k of 0 to 255) for the depth field zd:
/// zd x sqrt(k / 255), in long double (division and root correctly rounded, so every
/// build gives the same digits).
long double GreyDotDepth(long double field, int darkness);

/// The diameter a V tool of the included angle (degrees) cuts at a depth:
/// 2 x |depth| x tan(angle / 2).
double DotDiameter(double depth, double toolAngle);

/// The dots of the run's picture and their depths, read whole before the run: one
/// darkness a point, bottom row first. The darkness of a point of grey L is 255 - L, or L
/// when white is machined.
class GreyDepthPlan {
 public:
  /// Reads the grey of the run's picture `picture`, whose header is `header`, for the
  /// depth field `field`, as `depths` and the machined colour ask. Throws RefusedFileError
  /// for a grey raster of another size than the picture, and what reading throws.
  GreyDepthPlan(const ReadOnlyFile& picture, const BitmapHeaderInfo& header, const std::string& pictureName,
                long double field, const DotDepthOptions& depths, bool machineWhite);

  struct Level {
    bool Dot = false;        // some darkness, and not shallower than the least depth
    double Depth = 0;
    std::string Text;        // the general format of Depth: what [zd] shows
    long double CycleZ = 0;  // the Z cycle to Depth, once PrepareCycles ran
  };
  std::uint8_t DarknessAt(std::int32_t column, std::int64_t row) const {
    return darkness_[static_cast<std::size_t>(row) * width_ + static_cast<std::size_t>(column)];
  }
  const Level& OfDarkness(std::uint8_t darkness) const { return levels_[darkness]; }
  const Level& At(std::int32_t column, std::int64_t row) const { return levels_[DarknessAt(column, row)]; }

  /// The deepest dot of the picture (that of its greatest darkness), when it has one.
  const Level* Deepest() const;
  /// Works out each depth's Z cycle with the run's time model.
  void PrepareCycles(const TimeModel& timing);
  /// Makes the run's next move a dot of `darkness`: its depth in [zd], its Z cycle in the run.
  void Use(RunContext& run, std::uint8_t darkness) const;

 private:
  std::uint32_t width_ = 0;
  std::int64_t height_ = 0;
  std::vector<std::uint8_t> darkness_;
  std::array<Level, 256> levels_;
  int darkest_ = 0;  // the greatest darkness of a dot present; 0: none
};

/// For the checks before a run: the depth of the deepest dot of the picture at
/// `picturePath` (named `name` in messages) under the depth field of the prepared run,
/// with depth from the grey; nothing with the depth field's depth, a depth field that is
/// no number (the checks say so) or a picture without a dot. Throws what reading the
/// picture throws.
std::optional<long double> DeepestDotDepth(const RunContext& run, const std::string& picturePath,
                                           const std::string& name);

/// Scans the row Scan.RowIndex of the plan once in the current direction and emits a dot
/// at each of its points that is one, as ScanRow does without joining.
void ScanGreyRow(RunContext& run, const GreyDepthPlan& plan, ProgramText& out);

/// Puts [zd] back to the depth field and ends the dots' own depths, however a run ends.
class FieldDepthAfterwards {
 public:
  explicit FieldDepthAfterwards(RunContext& run);
  ~FieldDepthAfterwards();
  FieldDepthAfterwards(const FieldDepthAfterwards&) = delete;
  FieldDepthAfterwards& operator=(const FieldDepthAfterwards&) = delete;

 private:
  RunContext& run_;
  std::string field_;
};

}  // namespace pelk
