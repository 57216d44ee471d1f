#pragma once
// The drawn kinds of the sample pictures (the drawing, the logo, the blobs, the two
// discs) as shapes that give the runs of pixels they cover in a row.
//
// Everything is integer arithmetic, so a drawing comes out bit for bit the same on
// every platform and compiler. Positions are in doubled pixel units, where the
// centre of pixel x is 2x + 1: a pixel belongs to a shape when its centre does.

#include <cstdint>
#include <memory>
#include <vector>

namespace pelk {

struct Span {
  std::int64_t Begin = 0;  // pixels [Begin, End)
  std::int64_t End = 0;
  bool Black = true;  // runs are painted in order, so a white run clears what lies below
};

class Shape {
 public:
  virtual ~Shape() = default;
  virtual void Row(std::int64_t y, std::vector<Span>& spans) const = 0;
};

using Shapes = std::vector<std::unique_ptr<Shape>>;

/// A technical drawing: a frame, a title band with white lettering, discs, rings,
/// a cross-haired circle, bars, hatching and a row of digits.
Shapes DrawingShapes(std::int64_t w, std::int64_t h);
/// The bundled logo: a frame, a ring around a disc, and the word PELK beside it
/// (below it in a picture taller than wide).
Shapes LogoShapes(std::int64_t w, std::int64_t h);
/// Separate blobs: 120 solid discs whose radii run from 1/80 to 1/30 of the shorter side,
/// their centres anywhere in the picture.
Shapes BlobShapes(std::int64_t w, std::int64_t h, std::uint64_t seed);
/// Two solid discs side by side, each filling most of its half.
Shapes TwoDiscShapes(std::int64_t w, std::int64_t h);

}  // namespace pelk
