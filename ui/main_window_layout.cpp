#include "ui/main_window_layout.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <tuple>
#include <utility>

#include "model/language_texts.h"
#include "ui/main_form.h"

namespace pelk {

namespace {

constexpr int RowHeight = 21;  // fields and their labels
constexpr int BoxSide = 15;    // check boxes without a caption
constexpr int StatusBarHeight = 25;
constexpr int CancelWidth = 76;

/// Adds the places of one window, each in the parent given last.
class Table {
 public:
  explicit Table(MainWindowLayout& layout) : layout_(layout) {}

  WindowPlace& Add(WindowPlace::Item item, const Control* parent, PixelRect rect) {
    WindowPlace& place = layout_.Places.emplace_back();
    place.Control = item;
    place.Parent = parent;
    place.Rect = rect;
    return place;
  }
  void Panel(pelk::Panel& panel, PixelRect rect) { Add(&panel, nullptr, rect); }
  void Label(pelk::Label& label, const Control& parent, PixelRect rect, int pixels, bool bold) {
    WindowPlace& place = Add(&label, &parent, rect);
    place.FontPixels = pixels;
    place.Bold = bold;
  }
  void Field(Edit& edit, const Control& parent, PixelRect rect, std::vector<const pelk::Label*> namedBy) {
    Add(&edit, &parent, rect).NamedBy = std::move(namedBy);
  }
  /// A box without a caption, its corner at (x, y).
  void Box(CheckBox& box, const Control& parent, int x, int y, const std::string* name,
           std::vector<const pelk::Label*> namedBy = {}) {
    WindowPlace& place = Add(&box, &parent, {x, y, BoxSide, BoxSide});
    place.FallbackName = name;
    place.NamedBy = std::move(namedBy);
  }
  /// A label at `labelX` and its field at `fieldX`, on the row whose top is `y`.
  void FieldRow(const Control& panel, pelk::Label& label, Edit& edit, int y, int labelX, int fieldX, int fieldWidth,
                int pixels, bool bold) {
    Label(label, panel, {labelX, y, fieldX - labelX - 2, RowHeight}, pixels, bold);
    Field(edit, panel, {fieldX, y, fieldWidth, RowHeight}, {&label});
  }
  /// Rows of a bold label and its field, the first row's top at `top`, one row every `step`.
  struct LabelledField {
    pelk::Label& Caption;
    Edit& Field;
  };
  void FieldRows(const Control& panel, std::initializer_list<LabelledField> rows, int top, int step, int labelX,
                 int fieldX, int fieldWidth, int pixels) {
    int y = top;
    for (const LabelledField& row : rows) {
      FieldRow(panel, row.Caption, row.Field, y, labelX, fieldX, fieldWidth, pixels, true);
      y += step;
    }
  }
  void Drawing(const Control& on, PanelPicture picture, PixelRect rect) {
    layout_.Drawings.push_back({&on, picture, rect});
  }

 private:
  MainWindowLayout& layout_;
};

void ToolBar(TMainForm& form, Table& table) {
  table.Panel(form.SpeedBar, {0, 0, MainWindowLayout::ClientWidth, 57});
  struct Button {
    SpeedButton& Control;
    int X;
    int Width;
    ToolPicture Picture;
  };
  for (const Button& button : {Button{form.SpeedButton8, 4, 57, ToolPicture::OpenPicture},
                               Button{form.SpeedButton9, 80, 57, ToolPicture::OpenPostProcessor},
                               Button{form.SpeedButton2, 270, 57, ToolPicture::Generate},
                               Button{form.SpeedButton1, 456, 55, ToolPicture::OpenSettings},
                               Button{form.SpeedButton3, 516, 55, ToolPicture::SaveSettings},
                               Button{form.SpeedButton7, 686, 53, ToolPicture::About},
                               Button{form.SpeedButton5, 744, 53, ToolPicture::Exit},
                               // In the gap between the settings and the about button.
                               Button{form.SpeedButton10, 603, 53, ToolPicture::Toolpath}}) {
    table.Add(&button.Control, &form.SpeedBar, {button.X, 2, button.Width, 53}).Icon = button.Picture;
  }
  // The order of the moves, in the free stretch of the bar between POST and G CODE, right
  // over the direction panel: the window keeps its size and every control its place.
  table.Add(&form.ShortestOrderBox, &form.SpeedBar, {140, 18, 128, RowHeight}).FontPixels = FieldLabelPixels;
  // The time with the travel, in the free stretch between G CODE and the settings buttons:
  // the caption over the time, as the order box's choice changes it.
  table.Label(form.TravelTimeLabel, form.SpeedBar, {332, 8, 122, RowHeight}, FieldLabelPixels, false);
  table.Label(form.TravelTime, form.SpeedBar, {332, 29, 122, RowHeight}, TimePixels, false);
}

void OptionPanels(TMainForm& form, Table& table) {
  // Zero point: the boxes sit on the corners and the centre of the sheet in the picture.
  table.Panel(form.pan1, {4, 63, 105, 105});
  constexpr int PictureSide = 101, SheetInset = 10;
  table.Add(&form.Image1, &form.pan1, {2, 2, PictureSide, PictureSide});
  table.Drawing(form.Image1, PanelPicture::ZeroPoint,
                {SheetInset, SheetInset, PictureSide - 2 * SheetInset - 1, PictureSide - 2 * SheetInset - 1});
  {
    const int nearSide = 2 + SheetInset - BoxSide / 2;
    const int farSide = 2 + PictureSide - SheetInset - 1 - BoxSide / 2 - 1;
    const int middle = 2 + PictureSide / 2 - BoxSide / 2;
    table.Box(form.CheckBox1, form.pan1, nearSide, farSide, &Texts.NameZeroLowerLeft);
    table.Box(form.CheckBox2, form.pan1, farSide, farSide, &Texts.NameZeroLowerRight);
    table.Box(form.CheckBox3, form.pan1, farSide, nearSide, &Texts.NameZeroUpperRight);
    table.Box(form.CheckBox4, form.pan1, nearSide, nearSide, &Texts.NameZeroUpperLeft);
    table.Box(form.CheckBox5, form.pan1, middle, middle, &Texts.NameZeroCentre);
  }

  // Direction: a box under each of the three pictures.
  table.Panel(form.pan2, {113, 63, 296, 105});
  const PixelRect meander{9, 8, 84, 62}, rightwards{106, 8, 84, 62}, leftwards{203, 8, 84, 62};
  table.Drawing(form.pan2, PanelPicture::Meander, meander);
  table.Drawing(form.pan2, PanelPicture::ArrowsRight, rightwards);
  table.Drawing(form.pan2, PanelPicture::ArrowsLeft, leftwards);
  constexpr int UnderY = 78;
  auto under = [](const PixelRect& picture) { return (2 * picture.X + picture.Width - 1) / 2 - BoxSide / 2; };
  table.Box(form.CheckBox6, form.pan2, under(meander), UnderY, &Texts.NameAlternating);
  table.Box(form.CheckBox7, form.pan2, under(rightwards), UnderY, &Texts.NameLeftToRight);
  table.Box(form.CheckBox8, form.pan2, under(leftwards), UnderY, &Texts.NameRightToLeft);

  // Colour, and adjacent points: two rows of a picture, a box beside each.
  struct PictureRow {
    PanelPicture Picture;
    CheckBox& Box;
    const std::string* Name;
  };
  auto pictureRows = [&](Panel& panel, PixelRect rect, int pictureWidth, int boxX,
                         std::initializer_list<PictureRow> rows) {
    table.Panel(panel, rect);
    int y = 8;
    for (const PictureRow& row : rows) {
      table.Drawing(panel, row.Picture, {6, y, pictureWidth, BoxSide});
      table.Box(row.Box, panel, boxX, y, row.Name);
      y += 26;
    }
  };
  pictureRows(form.pan3, {4, 172, 105, 57}, 74, 84,
              {{PanelPicture::WhiteCircles, form.CheckBox9, &Texts.NameMachineWhite},
               {PanelPicture::BlackCircles, form.CheckBox10, &Texts.NameMachineBlack}});
  pictureRows(form.pan4, {113, 172, 128, 57}, 94, 106,
              {{PanelPicture::Slots, form.CheckBox11, &Texts.NameJoinPoints},
               {PanelPicture::SeparateDots, form.CheckBox12, &Texts.NameSeparatePoints}});

  // Spindle and coolant: a box right of each label, named by it.
  struct Choice {
    Label& Caption;
    CheckBox& Box;
  };
  auto choices = [&](Panel& panel, PixelRect rect, std::initializer_list<Choice> rows) {
    table.Panel(panel, rect);
    int y = 6;
    for (const Choice& row : rows) {
      table.Label(row.Caption, panel, {6, y, 33, RowHeight}, FieldLabelPixels, true);
      table.Box(row.Box, panel, 41, y + (RowHeight - BoxSide) / 2, nullptr, {&row.Caption});
      y += 24;
    }
  };
  choices(form.Panel3, {4, 424, 61, 81},
          {{form.Label17, form.CheckBox13}, {form.Label16, form.CheckBox14}, {form.Label18, form.CheckBox15}});
  choices(form.Panel4, {70, 424, 61, 81},
          {{form.Label20, form.CheckBox16}, {form.Label19, form.CheckBox17}, {form.Label21, form.CheckBox18}});

  // The logo; a click on it or on its panel writes the language texts.
  table.Panel(form.Panel9, {170, 234, 71, 127});
  table.Add(&form.Image6, &form.Panel9, {2, 2, 67, 123});
  table.Drawing(form.Image6, PanelPicture::Logo, {0, 0, 67, 123});
}

void FieldPanels(TMainForm& form, Table& table) {
  // Tool and technology.
  table.Panel(form.pan5, {4, 234, 163, 127});
  table.FieldRows(form.pan5,
                  {{form.label1, form.Edit1}, {form.Label2, form.Edit3}, {form.Label3, form.Edit4}, {form.Label4, form.Edit6}},
                  7, 30, 5, 110, 48, ToolPanelLabelPixels);

  // Motion: three rows carry the box that switches them on at their left.
  table.Panel(form.Panel1, {246, 172, 163, 189});
  struct MotionRow {
    Label& Caption;
    Edit& Field;
    CheckBox* Switch;
  };
  int y = 6;
  for (const MotionRow& row : {MotionRow{form.Label6, form.Edit7, &form.CheckBox21},
                               MotionRow{form.Label7, form.Edit8, &form.CheckBox22},
                               MotionRow{form.Label8, form.Edit9, nullptr},
                               MotionRow{form.Label9, form.Edit10, nullptr},
                               MotionRow{form.Label10, form.Edit11, nullptr},
                               MotionRow{form.Label12, form.Edit13, nullptr},
                               MotionRow{form.Label22, form.Edit20, &form.CheckBox24}}) {
    if (row.Switch != nullptr) {
      table.Box(*row.Switch, form.Panel1, 4, y + (RowHeight - BoxSide) / 2, nullptr, {&row.Caption});
    }
    table.FieldRow(form.Panel1, row.Caption, row.Field, y, 21, 120, 38, FieldLabelPixels, true);
    y += 26;
  }

  // Acceleration and rapid speed: a row label, and an axis label between the two rows of
  // each column; a field is named by its row and its axis.
  table.Panel(form.Panel7, {4, 366, 405, 54});
  constexpr int FirstRow = 5, SecondRow = 29;
  table.Label(form.Label23, form.Panel7, {6, FirstRow, 104, RowHeight}, PlainLabelPixels, false);
  table.Label(form.Label34, form.Panel7, {6, SecondRow, 104, RowHeight}, PlainLabelPixels, false);
  struct Axis {
    Label& Caption;
    Edit& Acceleration;
    Edit& Rapid;
  };
  int x = 114;
  for (const Axis& axis : {Axis{form.Label28, form.Edit21, form.Edit2}, Axis{form.Label29, form.Edit22, form.Edit5},
                           Axis{form.Label33, form.Edit23, form.Edit12}}) {
    table.Label(axis.Caption, form.Panel7, {x, (FirstRow + SecondRow) / 2, 19, RowHeight}, PlainLabelPixels, false);
    table.Field(axis.Acceleration, form.Panel7, {x + 20, FirstRow, 72, RowHeight}, {&form.Label23, &axis.Caption});
    table.Field(axis.Rapid, form.Panel7, {x + 20, SecondRow, 72, RowHeight}, {&form.Label34, &axis.Caption});
    x += 96;
  }

  // Free texts for the post-processor.
  table.Panel(form.Panel6, {136, 424, 105, 81});
  table.FieldRows(form.Panel6, {{form.Label26, form.Edit17}, {form.Label25, form.Edit18}, {form.Label27, form.Edit19}},
                  6, 24, 6, 44, 56, FieldLabelPixels);

  // Home position.
  table.Panel(form.Panel2, {246, 424, 163, 81});
  table.FieldRows(form.Panel2, {{form.Label13, form.Edit14}, {form.Label14, form.Edit15}, {form.Label15, form.Edit16}},
                  6, 24, 6, 98, 60, FieldLabelPixels);
}

void PreviewAndTime(TMainForm& form, Table& table) {
  // The preview fills its panel's inner area; the stretch box sits at its lower left
  // corner, and a stretched picture stays above it, so that the box hides none of it.
  table.Panel(form.Panel5, {416, 63, 377, 387});
  constexpr int AreaWidth = 373, AreaHeight = 383;
  const int boxTop = 2 + AreaHeight - BoxSide - 3;
  WindowPlace& preview = table.Add(&form.Image5, &form.Panel5, {2, 2, AreaWidth, AreaHeight});
  preview.FallbackName = &Texts.NamePreview;
  preview.ReservedBottom = 2 + AreaHeight - boxTop + 2;
  table.Box(form.CheckBox19, form.Panel5, 5, boxTop, nullptr);

  // Time multipliers and the estimated time.
  table.Panel(form.Panel8, {416, 453, 377, 52});
  table.FieldRow(form.Panel8, form.Label35, form.Edit24, 3, 6, 118, 50, PlainLabelPixels, false);
  table.FieldRow(form.Panel8, form.Label36, form.Edit25, 3, 184, 286, 50, PlainLabelPixels, false);
  table.Label(form.Label30, form.Panel8, {6, 27, 220, RowHeight}, PlainLabelPixels, false);
  table.Label(form.Label31, form.Panel8, {228, 27, 143, RowHeight}, TimePixels, false);
}

void StatusBars(TMainForm& form, Table& table, MainWindowLayout& layout) {
  constexpr int UpperTop = 508, LowerTop = 533;
  for (auto [bar, top] : {std::pair<StatusBar*, int>{&form.StatusBar1, UpperTop}, {&form.StatusBar2, LowerTop}}) {
    WindowPlace& place = table.Add(bar, nullptr, {0, top, MainWindowLayout::ClientWidth, StatusBarHeight});
    place.FontPixels = FieldLabelPixels;
    place.Bold = true;
  }
  // "Segédszöveg" covers the upper bar's first panel.
  WindowPlace& hints = table.Add(&form.CheckBox23, &form.StatusBar1, {6, 4, 122, StatusBarHeight - 6});
  hints.FontPixels = FieldLabelPixels;
  hints.Bold = true;
  // Progress of a long command, over the lower bar's second panel, and the button that
  // stops it at the bar's right end.
  layout.ProgressBar = &form.StatusBar2;
  layout.Progress = {366, 2, MainWindowLayout::ClientWidth - 368 - CancelWidth - 2, StatusBarHeight - 4};
  layout.Cancel = {MainWindowLayout::ClientWidth - 2 - CancelWidth, 1, CancelWidth, StatusBarHeight - 2};
}

}  // namespace

const Control& WindowPlace::Base() const {
  return *std::visit([](auto* control) -> const pelk::Control* { return control; }, Control);
}

const WindowPlace* MainWindowLayout::Find(const Control& control) const {
  for (const WindowPlace& place : Places) {
    if (&place.Base() == &control) return &place;
  }
  return nullptr;
}

std::vector<const WindowDrawing*> MainWindowLayout::DrawingsOn(const Control& control) const {
  std::vector<const WindowDrawing*> found;
  for (const WindowDrawing& drawing : Drawings) {
    if (drawing.On == &control) found.push_back(&drawing);
  }
  return found;
}

PixelRect MainWindowLayout::InWindow(const WindowPlace& place) const {
  PixelRect rect = place.Rect;
  for (const Control* parent = place.Parent; parent != nullptr;) {
    const WindowPlace* outer = Find(*parent);
    if (outer == nullptr) break;
    rect.X += outer->Rect.X;
    rect.Y += outer->Rect.Y;
    parent = outer->Parent;
  }
  return rect;
}

std::vector<const WindowPlace*> MainWindowLayout::InLayoutOrder() const {
  // What lies on the window: the panels of each side by their rows, then the status bars;
  // what lies in a parent: row by row (by the middle of each place), left to right, the
  // picture areas last. Places of the same key keep the order they are made in.
  using Key = std::tuple<int, int, int>;
  std::map<const Control*, std::vector<std::pair<Key, const WindowPlace*>>> children;
  for (const WindowPlace& place : Places) {
    Key key;
    if (place.Parent == nullptr) {
      const bool panel = std::holds_alternative<Panel*>(place.Control);
      key = {panel ? (place.Rect.X >= ClientWidth / 2 ? 1 : 0) : 2, place.Rect.Y, place.Rect.X};
    } else {
      key = {place.IsPictureArea() ? 1 : 0, place.Rect.Y + place.Rect.Height / 2, place.Rect.X};
    }
    children[place.Parent].emplace_back(key, &place);
  }
  for (auto& [parent, list] : children) {
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  std::vector<const WindowPlace*> order;
  auto walk = [&](auto& self, const Control* parent) -> void {
    const auto found = children.find(parent);
    if (found == children.end()) return;
    for (const auto& [key, place] : found->second) {
      order.push_back(place);
      self(self, &place->Base());
    }
  };
  walk(walk, nullptr);
  return order;
}

MainWindowLayout LayoutOf(TMainForm& form) {
  MainWindowLayout layout;
  Table table(layout);
  ToolBar(form, table);
  OptionPanels(form, table);
  FieldPanels(form, table);
  PreviewAndTime(form, table);
  StatusBars(form, table, layout);
  return layout;
}

}  // namespace pelk
