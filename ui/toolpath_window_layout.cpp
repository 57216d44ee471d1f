/*
 * Holds the rows of controls under the drawing as one constant table, built at the first call and
 * shared by reference afterwards.
 */
#include "ui/toolpath_window_layout.h"

namespace pelk {

const std::vector<std::vector<ToolpathCell>>& ToolpathLayout::Rows() {
  static const std::vector<std::vector<ToolpathCell>> rows = {
      {{ToolpathPart::Play}, {ToolpathPart::Slider, true}, {ToolpathPart::Fit}},
      {{ToolpathPart::Moment, true}, {ToolpathPart::Pointer}},
      {{ToolpathPart::Totals, true}},
      {{ToolpathPart::Dots, true}},
  };
  return rows;
}

}  // namespace pelk
