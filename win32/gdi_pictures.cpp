/*
 * Draws the tool bar pictures and the panel pictures straight into a device context with GDI
 * shapes and text. Two public functions choose a private drawing routine by enum value. The tool
 * pictures work on a grid of 44 units scaled to the requested side, while the panel pictures work
 * from the rectangle given and mix proportions with fixed margins. Coordinates stay in double
 * until they are rounded for GDI. Later shapes cover earlier ones, so the order of drawing is part
 * of a picture, and scoped pen and brush pairs mark which shapes share an outline and a fill.
 */
#include "win32/gdi_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace pelk::win32 {

namespace {

constexpr COLORREF Ink = RGB(32, 32, 32);
constexpr COLORREF FolderFill = RGB(236, 196, 72);
constexpr COLORREF FolderBack = RGB(208, 160, 40);
constexpr COLORREF DiskFill = RGB(40, 72, 140);
constexpr COLORREF InfoFill = RGB(28, 64, 150);
constexpr COLORREF StopFill = RGB(170, 24, 24);
constexpr COLORREF DotColour = RGB(30, 30, 30);
constexpr COLORREF White = RGB(255, 255, 255);

/// A pen and a brush selected into a device context for the scope, and given back after.
class Tools {
 public:
  // With `noPen` or `noBrush` the matching colour is ignored and a stock object takes its place,
  // giving a shape without outline or without fill. Pen widths below 1 are raised to 1: at side
  // 16, 1.2 units come to 0.44 pixels, which rounds to 0.
  Tools(HDC dc, COLORREF pen, int penWidth, COLORREF brush, bool noPen = false, bool noBrush = false) : dc_(dc) {
    pen_ = noPen ? static_cast<HPEN>(GetStockObject(NULL_PEN)) : CreatePen(PS_SOLID, std::max(1, penWidth), pen);
    brush_ = noBrush ? static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)) : CreateSolidBrush(brush);
    // Remembers which objects were created here, since the destructor deletes just those and
    // leaves the stock ones alone.
    ownPen_ = !noPen;
    ownBrush_ = !noBrush;
    oldPen_ = SelectObject(dc, pen_);
    oldBrush_ = SelectObject(dc, brush_);
  }
  ~Tools() {
    // The old objects go back first, because GDI does not delete a pen or brush properly while it
    // is still selected into a device context.
    SelectObject(dc_, oldPen_);
    SelectObject(dc_, oldBrush_);
    if (ownPen_) DeleteObject(pen_);
    if (ownBrush_) DeleteObject(brush_);
  }
  Tools(const Tools&) = delete;
  Tools& operator=(const Tools&) = delete;

 private:
  HDC dc_;
  HPEN pen_;
  HBRUSH brush_;
  HGDIOBJ oldPen_, oldBrush_;
  bool ownPen_, ownBrush_;
};

// Rounds to the nearest pixel, with halves going away from zero: 2.5 gives 3 and -2.5 gives -3.
int R(double v) { return static_cast<int>(std::lround(v)); }

// Takes a centre and radii instead of a box. GDI leaves out the right and bottom edges of its box,
// hence the + 1: centre 10 and radius 3 give the box 7 to 14, which covers pixels 7 to 13, evenly
// round 10.
void Ellipse(HDC dc, double cx, double cy, double rx, double ry) {
  ::Ellipse(dc, R(cx - rx), R(cy - ry), R(cx + rx) + 1, R(cy + ry) + 1);
}

void Polygon(HDC dc, const std::vector<POINT>& points) { ::Polygon(dc, points.data(), static_cast<int>(points.size())); }

/// The text centred in the box, in the largest bold size up to `maxPixels` that fits.
void DrawFittedText(HDC dc, RECT box, const std::wstring& text, int maxPixels, COLORREF colour) {
  // Sizes are tried downwards from `maxPixels`, one pixel at a time, and 6 is the floor even when
  // `maxPixels` is smaller.
  int pixels = std::max(6, maxPixels);
  HFONT font = nullptr;
  for (;; --pixels) {
    // Drops the font of the previous try. The one that ends the loop is kept for the drawing below
    // and deleted at the end.
    if (font != nullptr) DeleteObject(font);
    font = MakePixelFont(pixels, true);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    // The width alone decides. At 6 pixels the loop ends even if the text is still too wide, and
    // DrawTextW then clips it to the box.
    if (size.cx <= box.right - box.left || pixels <= 6) break;
  }
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  DeleteObject(font);
}

void DrawFolder(HDC dc, int x, int y, double side, const wchar_t* mark) {
  // The picture is laid out on a square of 44 units, and `u` is the pixels in one unit: at side
  // 88, P(40, 38) lies 80 right of `x` and 76 below `y`.
  const double u = side / 44.0;
  auto P = [&](double px, double py) { return POINT{x + R(px * u), y + R(py * u)}; };
  {
    Tools tools(dc, Ink, R(1.2 * u), FolderBack);
    Polygon(dc, {P(3, 9), P(15, 9), P(18, 13), P(40, 13), P(40, 38), P(3, 38)});
  }
  {
    Tools tools(dc, Ink, R(1.2 * u), FolderFill);
    // The slanted front goes over the back's lower part, so it must be drawn second; the mark then
    // goes on top of it.
    Polygon(dc, {P(3, 38), P(7, 18), P(43, 18), P(40, 38)});
  }
  DrawFittedText(dc, RECT{P(7, 20).x, P(7, 20).y, P(40, 36).x, P(40, 36).y}, mark, R(13 * u), Ink);
}

void DrawDiskette(HDC dc, int x, int y, double side, const std::vector<std::wstring>& lines) {
  const double u = side / 44.0;
  auto P = [&](double px, double py) { return POINT{x + R(px * u), y + R(py * u)}; };
  // Fills a box given by corner and size in grid units. Without a pen GDI draws a rectangle one
  // pixel smaller at the right and bottom, so the + 1 makes the fill run right up to `b`.
  auto Rect = [&](double l, double t, double w, double h, COLORREF fill) {
    Tools tools(dc, fill, 1, fill, true);
    const POINT a = P(l, t), b = P(l + w, t + h);
    ::Rectangle(dc, a.x, a.y, b.x + 1, b.y + 1);
  };
  {
    Tools tools(dc, Ink, R(1.2 * u), DiskFill);
    Polygon(dc, {P(4, 4), P(35, 4), P(40, 9), P(40, 40), P(4, 40)});
  }
  Rect(11, 4.6, 20, 10, RGB(196, 200, 208));
  Rect(24, 6.5, 4, 6.5, DiskFill);
  Rect(8, 18, 28, 20, RGB(250, 250, 244));
  // The lines share the label's height of 20 units equally. At side 44, two lines get 10 pixels
  // each and text of at most 10, while a single line gets all 20 but its text stops at 12.
  const double lineHeight = 20.0 * u / static_cast<double>(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const POINT a = P(8.5, 18), b = P(35.5, 18);
    const int top = a.y + R(static_cast<double>(i) * lineHeight);
    DrawFittedText(dc, RECT{a.x, top, b.x, top + R(lineHeight)}, lines[i], R(std::min(12.0, lineHeight)), Ink);
  }
}

void DrawInfo(HDC dc, int x, int y, double side) {
  const double u = side / 44.0;
  {
    Tools tools(dc, Ink, R(u), InfoFill);
    Ellipse(dc, x + 22 * u, y + 22 * u, 19 * u, 19 * u);
  }
  // Lives to the end of the function, so the dot, the stem and the two serifs are all white
  // without outlines and merge into one letter where they overlap.
  Tools tools(dc, White, 1, White, true);
  Ellipse(dc, x + 22 * u, y + 12 * u, 3 * u, 3 * u);
  ::RoundRect(dc, x + R(19.2 * u), y + R(18 * u), x + R(24.8 * u), y + R(35 * u), R(3 * u), R(3 * u));
  ::Rectangle(dc, x + R(16.5 * u), y + R(18 * u), x + R(20.5 * u), y + R(20.5 * u));
  ::Rectangle(dc, x + R(16.5 * u), y + R(33 * u), x + R(27.5 * u), y + R(35.5 * u));
}

void DrawToolpathIcon(HDC dc, int x, int y, double side) {
  const double u = side / 44.0;
  {
    Tools tools(dc, Ink, R(u), White);
    ::Rectangle(dc, x + R(3.5 * u), y + R(5.5 * u), x + R(40.5 * u), y + R(38.5 * u));
  }
  // From the bottom row to the top, the order in which the path runs through them.
  const double rows[] = {31 * u, 22 * u, 13 * u};
  {
    Tools tools(dc, RGB(0xFB, 0x8C, 0x00), R(1.6 * u), White, false, true);
    std::vector<POINT> path;
    // Odd rows run from right to left, so each row starts above the end of the one before and the
    // polyline joins them with an upright piece: (10,31) (34,31) (34,22) (10,22) (10,13) (34,13).
    for (int r = 0; r < 3; ++r) {
      path.push_back({x + R((r % 2 ? 34 : 10) * u), y + R(rows[r])});
      path.push_back({x + R((r % 2 ? 10 : 34) * u), y + R(rows[r])});
    }
    ::Polyline(dc, path.data(), static_cast<int>(path.size()));
  }
  Tools tools(dc, RGB(0x1A, 0x23, 0x7E), 1, RGB(0x1A, 0x23, 0x7E), true);
  for (double row : rows) {
    // Columns at 10, 18, 26 and 34 units, so the outer dots sit on the turns of the path. They are
    // drawn after the line to lie over it.
    for (int c = 0; c < 4; ++c) Ellipse(dc, x + (10 + 8 * c) * u, y + row, 2.6 * u, 2.6 * u);
  }
}

void DrawStop(HDC dc, int x, int y, double side) {
  const double u = side / 44.0;
  std::vector<POINT> octagon;
  for (int i = 0; i < 8; ++i) {
    // Starting at 22.5 degrees puts corners evenly on both sides of each axis, which makes the
    // top, bottom and sides of the octagon flat.
    const double angle = (22.5 + 45.0 * i) * 3.14159265358979323846 / 180.0;
    octagon.push_back({x + R(22 * u + 19.5 * u * std::cos(angle)), y + R(22 * u + 19.5 * u * std::sin(angle))});
  }
  {
    Tools tools(dc, Ink, R(u), StopFill);
    Polygon(dc, octagon);
  }
  LOGBRUSH brush{BS_SOLID, White, 0};
  // A geometric pen is needed to ask for round ends on a thick line. It is held outside Tools, so
  // it is put back and deleted by hand below.
  HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND, R(5 * u), &brush, 0, nullptr);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x + R(14 * u), y + R(14 * u), nullptr);
  LineTo(dc, x + R(30 * u), y + R(30 * u));
  MoveToEx(dc, x + R(30 * u), y + R(14 * u), nullptr);
  LineTo(dc, x + R(14 * u), y + R(30 * u));
  SelectObject(dc, old);
  DeleteObject(pen);
}

// `dx` is the direction, 1 for right and -1 for left, and `size` the length. A tip at (100, 50)
// with `dx` 1 and size 10 has its back corners at (90, 44) and (90, 56).
void DrawArrowHead(HDC dc, double tipX, double tipY, double dx, double size) {
  Tools tools(dc, Ink, 1, Ink, true);
  Polygon(dc, {POINT{R(tipX), R(tipY)}, POINT{R(tipX - dx * size), R(tipY - size * 0.6)},
               POINT{R(tipX - dx * size), R(tipY + size * 0.6)}});
}

/// Half a circle from the top of `box` round to its bottom, on its right side or its left.
void AddHalfTurn(std::vector<POINT>& path, double left, double top, double width, double height, bool rightSide) {
  // Seventeen points from the middle of the top edge, through the middle of one side at i = 8, to
  // the middle of the bottom edge. The cosine is subtracted because y grows downwards.
  const double cx = left + width / 2, cy = top + height / 2;
  for (int i = 0; i <= 16; ++i) {
    const double angle = 3.14159265358979323846 * i / 16.0;
    const double sx = std::sin(angle) * (rightSide ? 1 : -1);
    path.push_back({R(cx + sx * width / 2), R(cy - std::cos(angle) * height / 2)});
  }
}

}  // namespace

HFONT MakePixelFont(int pixels, bool bold) {
  // The negative height asks for the height of the characters; a positive one would mean the whole
  // cell, with its internal leading, and give smaller letters.
  return CreateFontW(-pixels, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, VARIABLE_PITCH | FF_SWISS, L"Tahoma");
}

void DrawToolPicture(HDC dc, ToolPicture picture, int x, int y, int side) {
  switch (picture) {
    case ToolPicture::OpenPicture: DrawFolder(dc, x, y, side, L"BMP"); break;
    case ToolPicture::OpenPostProcessor: DrawFolder(dc, x, y, side, L"POST"); break;
    case ToolPicture::Generate: DrawDiskette(dc, x, y, side, {L"G", L"CODE"}); break;
    case ToolPicture::OpenSettings: DrawFolder(dc, x, y, side, L"CONF"); break;
    case ToolPicture::SaveSettings: DrawDiskette(dc, x, y, side, {L"CONF"}); break;
    case ToolPicture::About: DrawInfo(dc, x, y, side); break;
    case ToolPicture::Exit: DrawStop(dc, x, y, side); break;
    case ToolPicture::Toolpath: DrawToolpathIcon(dc, x, y, side); break;
    // Draws nothing, which leaves the button's bare face.
    case ToolPicture::None: break;
  }
}

namespace {

void DrawZeroPoint(HDC dc, const RECT& sheet) {
  {
    Tools tools(dc, Ink, 1, White);
    ::Rectangle(dc, sheet.left, sheet.top, sheet.right + 1, sheet.bottom + 1);
  }
  // A dotted disc stands for the picture on the sheet.
  const double cx = (sheet.left + sheet.right) / 2.0, cy = (sheet.top + sheet.bottom) / 2.0;
  const double radius = std::min(sheet.right - sheet.left, sheet.bottom - sheet.top) * 0.34;
  const double pitch = radius / 4.0;
  {
    Tools tools(dc, RGB(150, 150, 150), 1, RGB(150, 150, 150), true);
    for (int row = -4; row <= 4; ++row) {
      for (int column = -4; column <= 4; ++column) {
        const double distance = std::hypot(column * pitch, row * pitch);
        // Keeps a ring of the 9 by 9 grid, from 1.8 to 4 pitches off the centre: (2, 0) and (4, 0)
        // are drawn, (1, 1) at 1.41 and (3, 3) at 4.24 are not.
        if (distance <= radius && distance >= radius * 0.45) {
          Ellipse(dc, cx + column * pitch, cy + row * pitch, pitch * 0.28 + 0.5, pitch * 0.28 + 0.5);
        }
      }
    }
  }
  // CreatePen gives a dotted line only at width 1. The transparent mode below keeps the gaps from
  // being filled with the background colour.
  HPEN dashed = CreatePen(PS_DOT, 1, RGB(90, 90, 90));
  HGDIOBJ old = SelectObject(dc, dashed);
  SetBkMode(dc, TRANSPARENT);
  MoveToEx(dc, sheet.left + 1, R(cy), nullptr);
  LineTo(dc, sheet.right, R(cy));
  MoveToEx(dc, R(cx), sheet.top + 1, nullptr);
  LineTo(dc, R(cx), sheet.bottom);
  SelectObject(dc, old);
  DeleteObject(dashed);
}

void DrawMeander(HDC dc, const RECT& area) {
  const double left = area.left + 4;
  const double right = area.right - 1 - 8;
  const double top = area.top + 8;
  // Distance between the three runs, after 8 pixels are kept free above and below. An area 120 by
  // 56 at the origin gives runs at y 8, 28 and 48 and half turns of radius 10.
  const double step = (area.bottom - area.top - 16) / 2.0;
  const double turn = step / 2.0;
  std::vector<POINT> path;
  path.push_back({R(left), R(top)});
  // Only the turns are added as points; the polyline draws the straight runs between them. In the
  // 120 by 56 example it goes from (4, 8) to (101, 8), round to (101, 28), back to (18, 28), round
  // to (18, 48) and on to (111, 48).
  AddHalfTurn(path, right - 2 * turn, top, 2 * turn, step, true);
  AddHalfTurn(path, left + 4, top + step, 2 * turn, step, false);
  path.push_back({R(right), R(top + 2 * step)});
  {
    Tools tools(dc, Ink, 2, Ink, false, true);
    ::Polyline(dc, path.data(), static_cast<int>(path.size()));
  }
  DrawArrowHead(dc, right + 6, top + 2 * step, 1, 8);
  DrawArrowHead(dc, (left + right) / 2 - 4, top + step, -1, 8);
  DrawArrowHead(dc, (left + right) / 2 + 4, top, 1, 8);
}

void DrawArrows(HDC dc, const RECT& area, bool rightwards) {
  const double left = area.left + 6;
  const double right = area.right - 1 - 6;
  const double step = (area.bottom - area.top - 16) / 2.0;
  for (int i = 0; i < 3; ++i) {
    const double y = area.top + 8 + i * step;
    {
      Tools tools(dc, Ink, 2, Ink, false, true);
      MoveToEx(dc, R(rightwards ? left : left + 8), R(y), nullptr);
      // The shaft stops 8 pixels short of the tip and the head is 9 long, so they overlap slightly
      // and the thick line does not blunt the point.
      LineTo(dc, R(rightwards ? right - 8 : right), R(y));
    }
    DrawArrowHead(dc, rightwards ? right : left, y, rightwards ? 1 : -1, 9);
  }
}

void DrawCircleRow(HDC dc, const RECT& area, bool white) {
  constexpr int Count = 4;
  const double width = area.right - area.left, height = area.bottom - area.top;
  // The smaller of what the height and a quarter of the width allow. An area 120 by 24 gives a
  // diameter of 22 and a gap of 8, with half a gap at each end, so the circles start at 4, 34, 64
  // and 94.
  const double diameter = std::min(height - 2.0, (width - 2.0) / Count - 3.0);
  const double gap = (width - Count * diameter) / Count;
  Tools tools(dc, Ink, 1, white ? White : DotColour);
  const double cy = (area.top + area.bottom) / 2.0;
  for (int i = 0; i < Count; ++i) {
    const double x = area.left + gap / 2 + i * (diameter + gap);
    Ellipse(dc, x + diameter / 2, cy, diameter / 2, diameter / 2);
  }
}

void DrawSlots(HDC dc, const RECT& area) {
  const double height = std::min(10.0, area.bottom - area.top - 2.0);
  const double y = (area.top + area.bottom) / 2.0 - height / 2;
  // Eight columns, as in DrawSeparateDots: the slots span columns 0 to 2 and 4 to 5 and the dot
  // stands in column 7, exactly where the other picture has separate dots.
  const double unit = (area.right - area.left) / 8.0;
  Tools tools(dc, DotColour, 1, DotColour, true);
  ::RoundRect(dc, area.left + 1, R(y), R(area.left + 3 * unit - 1), R(y + height), R(height), R(height));
  ::RoundRect(dc, R(area.left + 4 * unit), R(y), R(area.left + 6 * unit - 2), R(y + height), R(height), R(height));
  Ellipse(dc, area.left + 7 * unit + unit / 2 - 1, y + height / 2, height / 2, height / 2);
}

void DrawSeparateDots(HDC dc, const RECT& area) {
  const double diameter = std::min(10.0, area.bottom - area.top - 2.0);
  const double y = (area.top + area.bottom) / 2.0;
  const double unit = (area.right - area.left) / 8.0;
  Tools tools(dc, DotColour, 1, DotColour, true);
  for (int i : {0, 1, 2, 4, 5, 7}) Ellipse(dc, area.left + i * unit + unit / 2 - 1, y, diameter / 2, diameter / 2);
}

void DrawLogo(HDC dc, const RECT& area) {
  HBRUSH back = CreateSolidBrush(RGB(24, 40, 84));
  FillRect(dc, &area, back);
  DeleteObject(back);
  static constexpr std::array<const char*, 7> Letter = {"XXXX.", "X...X", "X...X", "XXXX.", "X....", "X....", "X...."};
  const double width = area.right - area.left, height = area.bottom - area.top;
  // Sized so that the letter and both texts stay within the height: the texts start 8.2 pitches
  // down, at most 0.59 of the height, and take up 0.30 more.
  const double pitch = std::min(width / 7.0, height / 14.0);
  // Centre of the first of five columns, two pitches left of the middle.
  const double left = (area.left + area.right) / 2.0 - 2.0 * pitch;
  const double top = area.top + pitch * 1.2;
  for (std::size_t row = 0; row < Letter.size(); ++row) {
    for (int column = 0; column < 5; ++column) {
      const bool dot = Letter[row][column] == 'X';
      // The pattern's gaps are drawn too, as smaller and dimmer dots, so the whole grid shows
      // behind the letter.
      const COLORREF colour = dot ? RGB(250, 200, 60) : RGB(60, 80, 130);
      Tools tools(dc, colour, 1, colour, true);
      const double radius = pitch * (dot ? 0.38 : 0.14);
      Ellipse(dc, left + column * pitch, top + static_cast<double>(row) * pitch, radius, radius);
    }
  }
  const double textTop = top + 7 * pitch;
  DrawFittedText(dc, RECT{area.left + 2, R(textTop), area.right - 2, R(textTop + height * 0.2)}, L"PELK", 20, White);
  DrawFittedText(dc, RECT{area.left + 2, R(textTop + height * 0.18), area.right - 2, R(textTop + height * 0.30)},
                 L"V0.631", 11, RGB(200, 210, 235));
}

}  // namespace

void DrawPanelPicture(HDC dc, PanelPicture picture, const RECT& area) {
  switch (picture) {
    case PanelPicture::ZeroPoint: DrawZeroPoint(dc, area); break;
    case PanelPicture::Meander: DrawMeander(dc, area); break;
    case PanelPicture::ArrowsRight: DrawArrows(dc, area, true); break;
    case PanelPicture::ArrowsLeft: DrawArrows(dc, area, false); break;
    case PanelPicture::WhiteCircles: DrawCircleRow(dc, area, true); break;
    case PanelPicture::BlackCircles: DrawCircleRow(dc, area, false); break;
    case PanelPicture::Slots: DrawSlots(dc, area); break;
    case PanelPicture::SeparateDots: DrawSeparateDots(dc, area); break;
    case PanelPicture::Logo: DrawLogo(dc, area); break;
  }
}

}  // namespace pelk::win32
