#pragma once
// The pictures that the program draws itself: the tool bar buttons' icons, the pictures of
// the option groups, and the logo (the window's layout names them).

#include <QFont>
#include <QIcon>
#include <QRect>

#include "ui/main_window_layout.h"

class QPainter;

namespace pelk::qt {

/// A sans-serif font `pixels` high, bold or not, as the window and its pictures use it.
QFont PixelFont(int pixels, bool bold);

/// The icon of a tool bar button, `side` pixels square.
QIcon ToolIcon(ToolPicture picture, int side);

/// A picture of an option group, or the logo, in the rectangle (see PanelPicture).
void DrawPanelPicture(QPainter& painter, PanelPicture picture, const QRect& area);

}  // namespace pelk::qt
