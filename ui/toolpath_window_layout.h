#pragma once
// The toolpath window's layout as data: the drawing on top takes what the rows of the
// controls under it leave; each row is filled from the left, its stretching part taking
// the width the others leave. The bindings size the parts by their own toolkit's measures.

#include <array>
#include <cstddef>
#include <vector>

namespace pelk {

/// The controls of the toolpath window under its drawing.
enum class ToolpathPart {
  Play,     // "Lejátszás": plays the job
  Slider,   // the moves shown, from the first
  Fit,      // "Teljes nézet": the whole job in view
  Moment,   // the move's number and both times at the slider's move
  Pointer,  // the pointer's coordinates in mm
  Totals,   // the travel's length and both times of the whole job
  Dots,     // the dots' diameters of a job of depth from the grey, and their warning
};

inline constexpr std::size_t ToolpathPartCount = 7;

/// A binding's control of a part, from its controls listed in the order of ToolpathPart.
template <class Handle>
Handle ControlOf(ToolpathPart part, const std::array<Handle, ToolpathPartCount>& controls) {
  return controls[static_cast<std::size_t>(part)];
}

struct ToolpathCell {
  ToolpathPart Part;
  bool Stretches = false;
};

struct ToolpathLayout {
  /// The window's first size.
  static constexpr int Width = 900;
  static constexpr int Height = 640;
  /// The rows under the drawing, from the top.
  static const std::vector<std::vector<ToolpathCell>>& Rows();
};

}  // namespace pelk
