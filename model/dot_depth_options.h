#pragma once
// How the dots of a job are plunged: all to the depth field, or each to a depth of its own
// from the grey of the picture (generation/grey_depth.h).

#include <string>

namespace pelk {

enum class DotDepth { Field, Grey };

inline constexpr double DefaultToolAngle = 90;

/// How the dots of a job are plunged. pelk-gen and the window choose it; it is no part of
/// the settings files.
struct DotDepthOptions {
  DotDepth Mode = DotDepth::Field;      // Field: every dot to the depth field, the program as it always was
  long double MinDepth = 0;             // a dot shallower than this (in magnitude) is left out
  double ToolAngle = DefaultToolAngle;  // the V tool's included angle, degrees, for the drawings
  /// The grey of the raster (a PGM of halftone/grey_raster.h) of the run's picture; empty:
  /// the one-bit picture's own, its machined pixels the darkest.
  std::string GreyPath;
};

}  // namespace pelk
