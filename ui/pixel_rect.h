#pragma once
// A rectangle of a window's layout, in pixels of a 96 dpi screen.

namespace pelk {

/// A rectangle in a parent's pixels.
struct PixelRect {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  int Right() const { return X + Width; }
  int Bottom() const { return Y + Height; }
  bool operator==(const PixelRect&) const = default;
};

}  // namespace pelk
