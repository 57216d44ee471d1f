#include "ui/conversion_window_layout.h"

#include "platform/conversion_window.h"

namespace pelk {

ConversionLayout LayoutOf(ConversionWindow& window) {
  ConversionLayout layout;
  // One column left of the preview: captions at the left, fields right of them, a box or
  // a field that belongs to a caption's row indented under it.
  auto row = [&](Label* caption, PixelRect captionRect, std::vector<ConversionItem> items) -> ConversionRow& {
    return layout.Rows.emplace_back(ConversionRow{caption, captionRect, std::move(items)});
  };
  std::vector<ConversionItem> methods;
  int y = 34;
  for (CheckBox* method : {&window.MethodThreshold, &window.MethodOrdered, &window.MethodFloydSteinberg,
                           &window.MethodAtkinson, &window.MethodClustered}) {
    methods.push_back({method, {20, y, 272, 20}});
    y += 22;
  }
  row(&window.MethodLabel, {12, 12, 280, 20}, std::move(methods)).Stacked = true;
  // The clustered screen's cell and angle; depth from the grey and the V tool's angle.
  row(&window.CellLabel, {38, 151, 106, 20},
      {{&window.Cell, {146, 148, 44, 22}, 50}, {&window.ScreenTurned, {38, 174, 254, 20}}});
  row(nullptr, {}, {{&window.GreyDepth, {20, 198, 272, 20}}});
  row(&window.ToolAngleLabel, {38, 225, 106, 20}, {{&window.ToolAngle, {146, 222, 56, 22}, 50}});
  row(&window.LevelLabel, {12, 254, 280, 20},
      {{ConversionPart::LevelSlider, {8, 276, 222, 26}}, {&window.Level, {236, 277, 56, 22}, 50}});
  row(nullptr, {}, {{&window.AutoLevel, {12, 306, 280, 20}}});
  row(&window.WidthLabel, {12, 340, 130, 20}, {{&window.WidthMm, {146, 337, 80, 22}}});
  row(&window.HeightLabel, {12, 368, 130, 20}, {{&window.HeightMm, {146, 365, 80, 22}}});
  row(nullptr, {}, {{&window.KeepAspect, {12, 394, 280, 20}}});
  row(nullptr, {}, {{&window.RasterSize, {12, 420, 280, 36}}}).Wraps = true;
  row(nullptr, {}, {{ConversionPart::PreviewStatus, {12, 460, 280, 50}}}).Wraps = true;

  layout.Tabs = {306, 10, 584, 500};
  layout.Preview = {312, 38, 572, 466};
  layout.Ok = {696, 520, 94, 28};
  layout.Cancel = {796, 520, 94, 28};
  return layout;
}

}  // namespace pelk
