#pragma once
// The pictures that the program draws itself, in GDI: the tool bar buttons' pictures, the
// pictures of the option groups and the logo (the same pictures as the Qt window's).

#include <windows.h>

#include "ui/main_window_layout.h"

namespace pelk::win32 {

/// A sans-serif font `pixels` high, bold or not; the caller deletes it.
HFONT MakePixelFont(int pixels, bool bold);

/// The picture of a tool bar button in the square `side` pixels wide at (x, y).
void DrawToolPicture(HDC dc, ToolPicture picture, int x, int y, int side);

/// A picture of an option group, or the logo, in the rectangle (see PanelPicture).
void DrawPanelPicture(HDC dc, PanelPicture picture, const RECT& area);

}  // namespace pelk::win32
