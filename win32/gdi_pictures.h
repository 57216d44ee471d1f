#pragma once
// The pictures that the program draws itself, in GDI: the tool bar buttons' pictures, the
// pictures of the option groups and the logo (the same pictures as the Qt window's).

#include <windows.h>

namespace pelk::win32 {

enum class ToolPicture {
  OpenPicture,        // folder marked BMP
  OpenPostProcessor,  // folder marked POST
  Generate,           // diskette marked G CODE
  OpenSettings,       // folder marked CONF
  SaveSettings,       // diskette marked CONF
  About,              // white i in a dark circle
  Exit,               // white cross in a dark octagon
  Toolpath,           // dots on a sheet joined by the path of the tool
};

/// A sans-serif font `pixels` high, bold or not; the caller deletes it.
HFONT MakePixelFont(int pixels, bool bold);

/// The picture of a tool bar button in the square `side` pixels wide at (x, y).
void DrawToolPicture(HDC dc, ToolPicture picture, int x, int y, int side);

// The option groups' pictures in the given rectangles (see qt/pictures.h for what each shows).
void DrawZeroPoint(HDC dc, const RECT& sheet);
void DrawMeander(HDC dc, const RECT& area);
void DrawArrows(HDC dc, const RECT& area, bool rightwards);
void DrawCircleRow(HDC dc, const RECT& area, bool white);
void DrawSlots(HDC dc, const RECT& area);
void DrawSeparateDots(HDC dc, const RECT& area);
void DrawLogo(HDC dc, const RECT& area);

}  // namespace pelk::win32
