#pragma once

// The controls of the window that turns a picture that is not one-bit into the raster the
// job machines, and the preview it shows, without drawing anything. The window decides
// in ui/ (PictureConversion), the Qt binding draws it.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/controls.h"

namespace pelk {

/// Grey levels (0 black ... 255 white), top row first.
struct ConversionPicture {
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  std::vector<std::uint8_t> Levels;
  bool operator==(const ConversionPicture&) const = default;
};

/// What the preview shows of a raster: all of it fitted into the preview's area (each
/// point of it the share of light raster pixels it covers), and a part of it at 1:1.
struct ConversionPreview {
  ConversionPicture Fitted;
  ConversionPicture Actual;              // the raster's pixels from (ActualLeft, ActualTop)
  std::uint32_t ActualLeft = 0;
  std::uint32_t ActualTop = 0;
  int Level = -1;                     // the threshold level used (Otsu's when chosen); -1: none
  std::string Failure;                // the reason when no preview could be made
};

/// Makes the preview of one choice, the whole raster fitted into fitWidth x fitHeight
/// points (the preview area's pixels on the screen). Runs on a thread of its own and
/// touches no control; it returns early, with any result, once `abandoned` is true.
using PreviewJob = std::function<ConversionPreview(std::uint32_t fitWidth, std::uint32_t fitHeight,
                                                   const std::atomic<bool>& abandoned)>;

class ConversionWindow {
 public:
  ConversionWindow() = default;
  ConversionWindow(const ConversionWindow&) = delete;
  ConversionWindow& operator=(const ConversionWindow&) = delete;

  std::string Caption;
  std::string OkCaption;
  std::string CancelCaption;
  std::string FittedCaption;  // the tab of the whole raster fitted into the area
  std::string ActualCaption;  // the tab at 1:1

  Label MethodLabel{"MethodLabel"};
  // The methods: exactly one is checked.
  CheckBox MethodThreshold{"MethodThreshold"}, MethodOrdered{"MethodOrdered"},
      MethodFloydSteinberg{"MethodFloydSteinberg"}, MethodAtkinson{"MethodAtkinson"},
      MethodClustered{"MethodClustered"};
  /// The clustered screen's cell in points (4 to 32), and whether it is turned by 45 degrees.
  Label CellLabel{"CellLabel"};
  Edit Cell{"Cell"};
  CheckBox ScreenTurned{"ScreenTurned"};
  /// Depth from the grey instead of a method: every point of some darkness a dot plunged
  /// by it, for a V tool of the included angle in degrees (1 to 179).
  CheckBox GreyDepth{"GreyDepth"};
  Label ToolAngleLabel{"ToolAngleLabel"};
  Edit ToolAngle{"ToolAngle"};
  Label LevelLabel{"LevelLabel"};
  /// The threshold level, 0 to 255: the slider's position and its value.
  Edit Level{"Level"};
  CheckBox AutoLevel{"AutoLevel"};
  Label WidthLabel{"WidthLabel"}, HeightLabel{"HeightLabel"};
  Edit WidthMm{"WidthMm"}, HeightMm{"HeightMm"};
  CheckBox KeepAspect{"KeepAspect"};
  /// The raster's size in points, or why the sizes cannot be used.
  Label RasterSize{"RasterSize"};
  /// Enabled while the choice can be made into a raster.
  SpeedButton Ok{"ConversionOk"};

  /// The preview of the choice shown now; empty while there is none to make. Each change
  /// of the choice gives a new job and then runs OnPreviewChanged.
  PreviewJob Preview;
  Handler OnPreviewChanged;
  /// Run with each preview once it is shown (on the window's thread).
  std::function<void(const ConversionPreview&)> OnPreviewShown;
};

}  // namespace pelk
