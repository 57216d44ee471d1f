#pragma once
// The conversion window's layout as data: its controls row by row in the order of the
// form, each with its rectangle in the window's pixels (a window of 900 x 560 pixels of a
// 96 dpi screen), and the places of the preview and the buttons. A binding that lays the
// window out itself walks the rows (each caption in front of its row); one that places
// every control where it stands takes the rectangles.

#include <variant>
#include <vector>

#include "platform/controls.h"
#include "ui/pixel_rect.h"

namespace pelk {

class ConversionWindow;

/// Parts of the window that are no control of ConversionWindow: the binding's own.
enum class ConversionPart {
  LevelSlider,    // the threshold level's slider, beside its value
  PreviewStatus,  // what the preview is doing, or why there is none
};

struct ConversionItem {
  std::variant<Label*, Edit*, CheckBox*, ConversionPart> Control;
  PixelRect Rect;
  /// A field no wider than this where a layout sizes it; 0: as wide as the row gives.
  int MaxWidth = 0;
};

struct ConversionRow {
  /// The label in front of the row, which names its field for screen readers; or none.
  Label* Caption = nullptr;
  PixelRect CaptionRect;
  std::vector<ConversionItem> Items;
  /// The items one under the other; else side by side.
  bool Stacked = false;
  /// A text across the whole row that wraps a long line.
  bool Wraps = false;
};

struct ConversionLayout {
  static constexpr int Width = 900;
  static constexpr int Height = 560;
  static constexpr int FontPixels = 12;

  std::vector<ConversionRow> Rows;
  /// The preview's tabs (the whole raster fitted, and 1:1), the area inside them, and the
  /// buttons.
  PixelRect Tabs;
  PixelRect Preview;
  PixelRect Ok;
  PixelRect Cancel;
};

ConversionLayout LayoutOf(ConversionWindow& window);

}  // namespace pelk
