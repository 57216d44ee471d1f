#pragma once
// The conversion window's decisions: which method and level, what size in millimetres,
// and the preview of the raster they give; and the choices remembered across starts.

#include <cstdint>
#include <optional>
#include <string>

#include "halftone/raster_conversion.h"
#include "platform/conversion_window.h"

namespace pelk {

/// The file in the start folder that remembers the conversion window's choices.
inline constexpr const char* ConversionChoicesFileName = "PelkConversion.txt";

/// What the conversion window remembers.
struct ConversionChoices {
  HalftoneMethod Method = HalftoneMethod::Threshold;
  int Level = DefaultThresholdLevel;
  bool AutoLevel = false;
  bool KeepAspect = true;
  ScreenShape Screen;                   // of the clustered screen
  bool GreyDepth = false;               // each dot's depth from the grey, for a V tool
  double ToolAngle = 90;                // the V tool's included angle, degrees
  bool operator==(const ConversionChoices&) const = default;
};

/// Lines "key=value": method (a method's name), level (0 to 255), auto-level and
/// keep-aspect (yes or no), cell (4 to 32), screen-angle (0 or 45), dot-depth (field or
/// grey), tool-angle (1 to 179 degrees). Unknown keys and unusable values keep their
/// defaults.
ConversionChoices DecodeConversionChoices(std::string_view content);
std::string EncodeConversionChoices(const ConversionChoices& choices);
/// The defaults when the file does not exist; throws InOutError when it cannot be read.
ConversionChoices ReadConversionChoices(const std::string& path);
/// Written whole or not at all.
void WriteConversionChoices(const std::string& path, const ConversionChoices& choices);

/// The picture the window converts.
struct ConversionSource {
  PictureOpener Open;
  std::string Name;  // its file name as a text, for messages
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  long double PitchX = 0.5L;
  long double PitchY = 0.5L;
};

/// Wires a conversion window: the methods as one group, the level only for the threshold
/// without its automatic level, the two sizes tied by the picture's aspect while
/// KeepAspect is checked, the raster's size shown, Ok only for a usable size, and a new
/// preview job after every change. The sizes start at one raster point per pixel.
class PictureConversion {
 public:
  PictureConversion(ConversionWindow& window, ConversionSource source, const ConversionChoices& choices);
  PictureConversion(const PictureConversion&) = delete;
  PictureConversion& operator=(const PictureConversion&) = delete;

  /// The raster the window's controls describe; nothing while a size, the cell of the
  /// clustered screen or the tool angle of depth from the grey is unusable.
  std::optional<RasterChoice> Choice() const;
  ConversionChoices Choices() const;
  /// Depth from the grey is chosen, with the tool angle shown.
  bool GreyDepth() const;
  double ToolAngle() const;

  /// The part of the preview at 1:1, in points (the whole raster is fitted into the area
  /// the window gives the job).
  static constexpr std::uint32_t ActualArea = 1024;

 private:
  CheckBox& MethodBox(HalftoneMethod method);
  HalftoneMethod Method() const;
  void MethodClicked(HalftoneMethod method);
  void SizeTyped(bool width);
  void AutoLevelClicked();
  void PreviewShown(const ConversionPreview& preview);
  /// The level the user chose: the field's text, or what it held before it showed Otsu's.
  const std::string& LevelChosen() const;
  void Changed();
  std::optional<int> Cell() const;
  std::optional<double> TypedToolAngle() const;

  ConversionWindow& window_;
  ConversionSource source_;
  // The sizes as numbers: a size set from the other one is kept exact, not as shown.
  std::optional<long double> widthMm_;
  std::optional<long double> heightMm_;
  std::string sizeProblem_;
  // While the automatic level is checked, the level field shows the level used and the
  // user's own level waits here.
  std::string levelChosen_;
  std::string levelUsed_;
};

}  // namespace pelk
