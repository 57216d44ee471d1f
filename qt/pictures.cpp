#include "qt/pictures.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QString>
#include <array>
#include <cmath>

namespace pelk::qt {

namespace {

const QColor Ink(32, 32, 32);
const QColor FolderFill(236, 196, 72);
const QColor FolderBack(208, 160, 40);
const QColor DiskFill(40, 72, 140);
const QColor InfoFill(28, 64, 150);
const QColor StopFill(170, 24, 24);
const QColor DotColour(30, 30, 30);

/// Writes the text centred in the box, in the largest bold size up to `maxPixels` that fits.
void DrawFittedText(QPainter& painter, const QRectF& box, const QString& text, int maxPixels, const QColor& colour) {
  int pixels = maxPixels;
  QFont font = PixelFont(pixels, true);
  while (pixels > 6 && QFontMetrics(font).horizontalAdvance(text) > box.width()) {
    font.setPixelSize(--pixels);
  }
  painter.setFont(font);
  painter.setPen(colour);
  painter.drawText(box, Qt::AlignCenter, text);
}

void DrawFolder(QPainter& painter, double side, const QString& mark) {
  const double u = side / 44.0;
  painter.setPen(QPen(Ink, 1.2 * u));
  // The back with its tab.
  QPainterPath back;
  back.moveTo(3 * u, 9 * u);
  back.lineTo(15 * u, 9 * u);
  back.lineTo(18 * u, 13 * u);
  back.lineTo(40 * u, 13 * u);
  back.lineTo(40 * u, 38 * u);
  back.lineTo(3 * u, 38 * u);
  back.closeSubpath();
  painter.setBrush(FolderBack);
  painter.drawPath(back);
  // The front, tilted open.
  QPainterPath front;
  front.moveTo(3 * u, 38 * u);
  front.lineTo(7 * u, 18 * u);
  front.lineTo(43 * u, 18 * u);
  front.lineTo(40 * u, 38 * u);
  front.closeSubpath();
  painter.setBrush(FolderFill);
  painter.drawPath(front);
  DrawFittedText(painter, QRectF(7 * u, 20 * u, 33 * u, 16 * u), mark, static_cast<int>(13 * u), Ink);
}

void DrawDiskette(QPainter& painter, double side, const QString& mark) {
  const double u = side / 44.0;
  QPainterPath body;
  body.moveTo(4 * u, 4 * u);
  body.lineTo(35 * u, 4 * u);
  body.lineTo(40 * u, 9 * u);
  body.lineTo(40 * u, 40 * u);
  body.lineTo(4 * u, 40 * u);
  body.closeSubpath();
  painter.setPen(QPen(Ink, 1.2 * u));
  painter.setBrush(DiskFill);
  painter.drawPath(body);
  // The metal shutter with its window.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(196, 200, 208));
  painter.drawRect(QRectF(11 * u, 4.6 * u, 20 * u, 10 * u));
  painter.setBrush(DiskFill);
  painter.drawRect(QRectF(24 * u, 6.5 * u, 4 * u, 6.5 * u));
  // The label.
  painter.setBrush(QColor(250, 250, 244));
  painter.drawRect(QRectF(8 * u, 18 * u, 28 * u, 20 * u));
  const QStringList lines = mark.split(QLatin1Char('\n'));
  const double lineHeight = 20 * u / lines.size();
  for (int i = 0; i < lines.size(); ++i) {
    DrawFittedText(painter, QRectF(8.5 * u, 18 * u + i * lineHeight, 27 * u, lineHeight), lines[i],
                   static_cast<int>(std::min(12.0, lineHeight) * 1.0), Ink);
  }
}

void DrawInfo(QPainter& painter, double side) {
  const double u = side / 44.0;
  painter.setPen(QPen(Ink, 1.0 * u));
  painter.setBrush(InfoFill);
  painter.drawEllipse(QRectF(3 * u, 3 * u, 38 * u, 38 * u));
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  painter.drawEllipse(QRectF(19 * u, 9 * u, 6 * u, 6 * u));
  painter.drawRoundedRect(QRectF(19.2 * u, 18 * u, 5.6 * u, 17 * u), 1.5 * u, 1.5 * u);
  painter.drawRect(QRectF(16.5 * u, 18 * u, 4 * u, 2.5 * u));
  painter.drawRect(QRectF(16.5 * u, 33 * u, 11 * u, 2.5 * u));
}

void DrawToolpathIcon(QPainter& painter, double side) {
  const double u = side / 44.0;
  painter.setPen(QPen(Ink, 1.0 * u));
  painter.setBrush(Qt::white);
  painter.drawRect(QRectF(3.5 * u, 5.5 * u, 37 * u, 33 * u));
  // Three rows of dots, machined alternately rightwards and leftwards.
  const double rows[] = {31 * u, 22 * u, 13 * u};
  painter.setPen(QPen(QColor(0xFB, 0x8C, 0x00), 1.6 * u));
  painter.setBrush(Qt::NoBrush);
  QPolygonF path;
  for (int r = 0; r < 3; ++r) {
    path << QPointF((r % 2 ? 34 : 10) * u, rows[r]) << QPointF((r % 2 ? 10 : 34) * u, rows[r]);
  }
  painter.drawPolyline(path);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x1A, 0x23, 0x7E));
  for (double y : rows) {
    for (int c = 0; c < 4; ++c) painter.drawEllipse(QPointF((10 + 8 * c) * u, y), 2.6 * u, 2.6 * u);
  }
}

void DrawStop(QPainter& painter, double side) {
  const double u = side / 44.0;
  QPolygonF octagon;
  const double centre = 22 * u;
  const double radius = 19.5 * u;
  for (int i = 0; i < 8; ++i) {
    const double angle = (22.5 + 45.0 * i) * 3.14159265358979323846 / 180.0;
    octagon << QPointF(centre + radius * std::cos(angle), centre + radius * std::sin(angle));
  }
  painter.setPen(QPen(Ink, 1.0 * u));
  painter.setBrush(StopFill);
  painter.drawPolygon(octagon);
  painter.setPen(QPen(Qt::white, 5 * u, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(14 * u, 14 * u), QPointF(30 * u, 30 * u));
  painter.drawLine(QPointF(30 * u, 14 * u), QPointF(14 * u, 30 * u));
}

void DrawArrowHead(QPainter& painter, QPointF tip, double dx, double size) {
  QPolygonF head;
  head << tip << QPointF(tip.x() - dx * size, tip.y() - size * 0.6) << QPointF(tip.x() - dx * size, tip.y() + size * 0.6);
  painter.drawPolygon(head);
}

}  // namespace

QFont PixelFont(int pixels, bool bold) {
  QFont font;
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

QIcon ToolIcon(ToolPicture picture, int side) {
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  switch (picture) {
    case ToolPicture::OpenPicture: DrawFolder(painter, side, QStringLiteral("BMP")); break;
    case ToolPicture::OpenPostProcessor: DrawFolder(painter, side, QStringLiteral("POST")); break;
    case ToolPicture::Generate: DrawDiskette(painter, side, QStringLiteral("G\nCODE")); break;
    case ToolPicture::OpenSettings: DrawFolder(painter, side, QStringLiteral("CONF")); break;
    case ToolPicture::SaveSettings: DrawDiskette(painter, side, QStringLiteral("CONF")); break;
    case ToolPicture::About: DrawInfo(painter, side); break;
    case ToolPicture::Exit: DrawStop(painter, side); break;
    case ToolPicture::Toolpath: DrawToolpathIcon(painter, side); break;
    case ToolPicture::None: break;
  }
  painter.end();
  return QIcon(pixmap);
}

namespace {

void DrawZeroPoint(QPainter& painter, const QRect& sheet) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Ink, 1));
  painter.setBrush(Qt::white);
  painter.drawRect(QRectF(sheet).adjusted(0.5, 0.5, -0.5, -0.5));
  // A dotted disc stands for the picture on the sheet.
  const QPointF centre = QRectF(sheet).center();
  const double radius = std::min(sheet.width(), sheet.height()) * 0.34;
  const double pitch = radius / 4.0;
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(150, 150, 150));
  for (int row = -4; row <= 4; ++row) {
    for (int column = -4; column <= 4; ++column) {
      const QPointF dot(centre.x() + column * pitch, centre.y() + row * pitch);
      const double distance = std::hypot(column * pitch, row * pitch);
      if (distance <= radius && distance >= radius * 0.45) painter.drawEllipse(dot, pitch * 0.28, pitch * 0.28);
    }
  }
  // The centre lines.
  painter.setPen(QPen(QColor(90, 90, 90), 1, Qt::DashLine));
  painter.drawLine(QPointF(sheet.left() + 1, centre.y()), QPointF(sheet.right(), centre.y()));
  painter.drawLine(QPointF(centre.x(), sheet.top() + 1), QPointF(centre.x(), sheet.bottom()));
}

void DrawMeander(QPainter& painter, const QRect& area) {
  painter.setRenderHint(QPainter::Antialiasing);
  const double left = area.left() + 4;
  const double right = area.right() - 8;
  const double top = area.top() + 8;
  const double step = (area.height() - 16) / 2.0;
  const double turn = step / 2.0;
  QPainterPath path;
  path.moveTo(left, top);
  path.lineTo(right - turn, top);
  path.arcTo(QRectF(right - 2 * turn, top, 2 * turn, step), 90, -180);
  path.lineTo(left + turn + 4, top + step);
  path.arcTo(QRectF(left + 4, top + step, 2 * turn, step), 90, 180);
  path.lineTo(right, top + 2 * step);
  painter.setPen(QPen(Ink, 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(path);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Ink);
  DrawArrowHead(painter, QPointF(right + 6, top + 2 * step), 1, 8);
  DrawArrowHead(painter, QPointF((left + right) / 2 - 4, top + step), -1, 8);
  DrawArrowHead(painter, QPointF((left + right) / 2 + 4, top), 1, 8);
}

void DrawArrows(QPainter& painter, const QRect& area, bool rightwards) {
  painter.setRenderHint(QPainter::Antialiasing);
  const double left = area.left() + 6;
  const double right = area.right() - 6;
  const double step = (area.height() - 16) / 2.0;
  for (int i = 0; i < 3; ++i) {
    const double y = area.top() + 8 + i * step;
    painter.setPen(QPen(Ink, 2));
    if (rightwards) {
      painter.drawLine(QPointF(left, y), QPointF(right - 8, y));
    } else {
      painter.drawLine(QPointF(left + 8, y), QPointF(right, y));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Ink);
    DrawArrowHead(painter, QPointF(rightwards ? right : left, y), rightwards ? 1 : -1, 9);
  }
}

void DrawCircleRow(QPainter& painter, const QRect& area, bool white) {
  painter.setRenderHint(QPainter::Antialiasing);
  constexpr int Count = 4;
  const double diameter = std::min(area.height() - 2.0, (area.width() - 2.0) / Count - 3.0);
  const double gap = (area.width() - Count * diameter) / Count;
  painter.setPen(QPen(Ink, 1.2));
  painter.setBrush(white ? QColor(Qt::white) : DotColour);
  for (int i = 0; i < Count; ++i) {
    const double x = area.left() + gap / 2 + i * (diameter + gap);
    painter.drawEllipse(QRectF(x, area.center().y() - diameter / 2 + 0.5, diameter, diameter));
  }
}

void DrawSlots(QPainter& painter, const QRect& area) {
  painter.setRenderHint(QPainter::Antialiasing);
  const double height = std::min(10.0, area.height() - 2.0);
  const double y = area.center().y() - height / 2 + 0.5;
  const double unit = area.width() / 8.0;
  painter.setPen(Qt::NoPen);
  painter.setBrush(DotColour);
  // Runs of three, two and one neighbouring points.
  painter.drawRoundedRect(QRectF(area.left() + 1, y, 3 * unit - 2, height), height / 2, height / 2);
  painter.drawRoundedRect(QRectF(area.left() + 4 * unit, y, 2 * unit - 2, height), height / 2, height / 2);
  painter.drawEllipse(QRectF(area.left() + 7 * unit + (unit - height) / 2 - 1, y, height, height));
}

void DrawSeparateDots(QPainter& painter, const QRect& area) {
  painter.setRenderHint(QPainter::Antialiasing);
  const double diameter = std::min(10.0, area.height() - 2.0);
  const double y = area.center().y() - diameter / 2 + 0.5;
  const double unit = area.width() / 8.0;
  painter.setPen(Qt::NoPen);
  painter.setBrush(DotColour);
  for (int i : {0, 1, 2, 4, 5, 7}) {
    painter.drawEllipse(QRectF(area.left() + i * unit + (unit - diameter) / 2 - 1, y, diameter, diameter));
  }
}

void DrawLogo(QPainter& painter, const QRect& area) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(area, QColor(24, 40, 84));
  // A "P" of machined dots.
  static constexpr std::array<const char*, 7> Letter = {"XXXX.", "X...X", "X...X", "XXXX.", "X....", "X....", "X...."};
  const double pitch = std::min(area.width() / 7.0, area.height() / 14.0);
  const double left = area.center().x() - 2.0 * pitch;
  const double top = area.top() + pitch * 1.2;
  painter.setPen(Qt::NoPen);
  for (std::size_t row = 0; row < Letter.size(); ++row) {
    for (int column = 0; column < 5; ++column) {
      const bool dot = Letter[row][column] == 'X';
      painter.setBrush(dot ? QColor(250, 200, 60) : QColor(60, 80, 130));
      const double radius = pitch * (dot ? 0.38 : 0.14);
      painter.drawEllipse(QPointF(left + column * pitch, top + row * pitch), radius, radius);
    }
  }
  const double textTop = top + 7 * pitch;
  DrawFittedText(painter, QRectF(area.left() + 2, textTop, area.width() - 4, area.height() * 0.2),
                 QStringLiteral("PELK"), 20, Qt::white);
  DrawFittedText(painter, QRectF(area.left() + 2, textTop + area.height() * 0.18, area.width() - 4, area.height() * 0.12),
                 QStringLiteral("V0.631"), 11, QColor(200, 210, 235));
}

}  // namespace

void DrawPanelPicture(QPainter& painter, PanelPicture picture, const QRect& area) {
  switch (picture) {
    case PanelPicture::ZeroPoint: DrawZeroPoint(painter, area); break;
    case PanelPicture::Meander: DrawMeander(painter, area); break;
    case PanelPicture::ArrowsRight: DrawArrows(painter, area, true); break;
    case PanelPicture::ArrowsLeft: DrawArrows(painter, area, false); break;
    case PanelPicture::WhiteCircles: DrawCircleRow(painter, area, true); break;
    case PanelPicture::BlackCircles: DrawCircleRow(painter, area, false); break;
    case PanelPicture::Slots: DrawSlots(painter, area); break;
    case PanelPicture::SeparateDots: DrawSeparateDots(painter, area); break;
    case PanelPicture::Logo: DrawLogo(painter, area); break;
  }
}

}  // namespace pelk::qt
