#include "qt/main_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <tuple>
#include <vector>
#include <utility>

#include "model/language_texts.h"
#include "qt/binding.h"
#include "qt/pictures.h"
#include "qt/qt_text.h"
#include "qt/toolpath_window.h"

namespace pelk::qt {

namespace {

// The window's font sizes in pixels.
constexpr int BaseFontPixels = 11;
constexpr int ToolPanelLabelPixels = 15;  // bold field labels of pan5
constexpr int FieldLabelPixels = 13;      // bold field labels elsewhere, status bars, "Segédszöveg"
constexpr int PlainLabelPixels = 16;      // the acceleration and time panels
constexpr int TimePixels = 17;            // the estimated time

constexpr int RowHeight = 21;   // fields and their labels
constexpr int BoxSide = 15;     // check boxes without a caption
constexpr int StatusBarHeight = 25;
constexpr int ToolIconSide = 44;

/// Creates the widgets of one window and binds each to its control.
class Builder {
 public:
  Builder(TMainForm& form, Binding& binding, QWidget& window) : form_(form), binding_(binding), window_(window) {}

  PanelFrame* AddPanel(Panel& panel, QRect geometry) {
    auto* frame = new PanelFrame(&window_);
    frame->setGeometry(geometry);
    binding_.Bind(panel, *frame);
    return frame;
  }

  QLabel* AddLabel(Label& label, QWidget* parent, QRect geometry, const QFont& font) {
    auto* view = new QLabel(parent);
    view->setGeometry(geometry);
    view->setFont(font);
    view->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    binding_.Bind(label, *view);
    return view;
  }

  QLineEdit* AddEdit(Edit& edit, QWidget* parent, QRect geometry, std::vector<const Label*> labels) {
    auto* view = new QLineEdit(parent);
    view->setGeometry(geometry);
    binding_.Bind(edit, *view, Binding::Naming{std::move(labels), {}});
    return view;
  }

  QCheckBox* AddBox(CheckBox& box, QWidget* parent, QPoint place, Binding::Naming naming) {
    auto* view = new QCheckBox(parent);
    view->setGeometry(QRect(place, QSize(BoxSide, BoxSide)));
    binding_.Bind(box, *view, std::move(naming));
    return view;
  }

  /// A label at `labelX` and its field at `fieldX`, on the row whose top is `y`.
  void AddFieldRow(QWidget* panel, Label& label, Edit& edit, int y, int labelX, int fieldX, int fieldWidth,
                   const QFont& font) {
    QLabel* caption = AddLabel(label, panel, QRect(labelX, y, fieldX - labelX - 2, RowHeight), font);
    caption->setBuddy(AddEdit(edit, panel, QRect(fieldX, y, fieldWidth, RowHeight), {&label}));
  }

  void Build();

 private:
  void BuildToolBar();
  void BuildOptionPanels();
  void BuildFieldPanels();
  void BuildPreviewAndTime();
  void BuildStatusBars();

  TMainForm& form_;
  Binding& binding_;
  QWidget& window_;
};

void Builder::Build() {
  BuildToolBar();
  BuildOptionPanels();
  BuildFieldPanels();
  BuildPreviewAndTime();
  BuildStatusBars();
}

void Builder::BuildToolBar() {
  PanelFrame* bar = AddPanel(form_.SpeedBar, QRect(0, 0, MainWindow::ClientWidth, 57));
  struct Button {
    SpeedButton& Control;
    int X;
    int Width;
    ToolPicture Picture;
  };
  for (const Button& button : {Button{form_.SpeedButton8, 4, 57, ToolPicture::OpenPicture},
                               Button{form_.SpeedButton9, 80, 57, ToolPicture::OpenPostProcessor},
                               Button{form_.SpeedButton2, 270, 57, ToolPicture::Generate},
                               Button{form_.SpeedButton1, 456, 55, ToolPicture::OpenSettings},
                               Button{form_.SpeedButton3, 516, 55, ToolPicture::SaveSettings},
                               Button{form_.SpeedButton7, 686, 53, ToolPicture::About},
                               Button{form_.SpeedButton5, 744, 53, ToolPicture::Exit},
                               // In the gap between the settings and the about button.
                               Button{form_.SpeedButton10, 603, 53, ToolPicture::Toolpath}}) {
    auto* view = new QToolButton(bar);
    view->setGeometry(button.X, 2, button.Width, 53);
    view->setIcon(ToolIcon(button.Picture, ToolIconSide));
    view->setIconSize(QSize(ToolIconSide, ToolIconSide));
    view->setFocusPolicy(Qt::NoFocus);  // tool bar buttons take no focus
    binding_.Bind(button.Control, *view);
  }
  // The order of the moves, in the free stretch of the bar between POST and G CODE, right
  // over the direction panel: the window keeps its size and every control its place.
  auto* order = new QCheckBox(bar);
  order->setGeometry(140, 18, 128, RowHeight);
  order->setFont(PixelFont(FieldLabelPixels, false));
  binding_.Bind(form_.ShortestOrderBox, *order);
  // The time with the travel, in the free stretch between G CODE and the settings buttons:
  // the caption over the time, as the order box's choice changes it.
  AddLabel(form_.TravelTimeLabel, bar, QRect(332, 8, 122, RowHeight), PixelFont(FieldLabelPixels, false));
  AddLabel(form_.TravelTime, bar, QRect(332, 29, 122, RowHeight), PixelFont(TimePixels, false));
}

void Builder::BuildOptionPanels() {
  // Zero point: the boxes sit on the corners and the centre of the sheet in the picture.
  PanelFrame* pan1 = AddPanel(form_.pan1, QRect(4, 63, 105, 105));
  auto* picture = new ImageView(pan1);
  picture->setGeometry(2, 2, 101, 101);
  constexpr int SheetInset = 10;
  picture->SetDrawing([](QPainter& painter, const QRect& area) {
    DrawZeroPoint(painter, area.adjusted(SheetInset, SheetInset, -SheetInset - 1, -SheetInset - 1));
  });
  binding_.Bind(form_.Image1, *picture);
  {
    const int nearSide = 2 + SheetInset - BoxSide / 2;
    const int farSide = 2 + 101 - SheetInset - 1 - BoxSide / 2 - 1;
    const int middle = 2 + 101 / 2 - BoxSide / 2;
    AddBox(form_.CheckBox1, pan1, {nearSide, farSide}, {{}, &Texts.NameZeroLowerLeft});
    AddBox(form_.CheckBox2, pan1, {farSide, farSide}, {{}, &Texts.NameZeroLowerRight});
    AddBox(form_.CheckBox3, pan1, {farSide, nearSide}, {{}, &Texts.NameZeroUpperRight});
    AddBox(form_.CheckBox4, pan1, {nearSide, nearSide}, {{}, &Texts.NameZeroUpperLeft});
    AddBox(form_.CheckBox5, pan1, {middle, middle}, {{}, &Texts.NameZeroCentre});
  }

  // Direction: a box under each of the three pictures.
  PanelFrame* pan2 = AddPanel(form_.pan2, QRect(113, 63, 296, 105));
  const QRect meander(9, 8, 84, 62), rightwards(106, 8, 84, 62), leftwards(203, 8, 84, 62);
  pan2->SetDecoration([=](QPainter& painter, const QRect&) {
    DrawMeander(painter, meander);
    DrawArrows(painter, rightwards, true);
    DrawArrows(painter, leftwards, false);
  });
  const int underY = 78;
  AddBox(form_.CheckBox6, pan2, {meander.center().x() - BoxSide / 2, underY},
         {{}, &Texts.NameAlternating});
  AddBox(form_.CheckBox7, pan2, {rightwards.center().x() - BoxSide / 2, underY},
         {{}, &Texts.NameLeftToRight});
  AddBox(form_.CheckBox8, pan2, {leftwards.center().x() - BoxSide / 2, underY},
         {{}, &Texts.NameRightToLeft});

  // Colour: a box beside each row of circles.
  PanelFrame* pan3 = AddPanel(form_.pan3, QRect(4, 172, 105, 57));
  const QRect whiteRow(6, 8, 74, 15), blackRow(6, 34, 74, 15);
  pan3->SetDecoration([=](QPainter& painter, const QRect&) {
    DrawCircleRow(painter, whiteRow, true);
    DrawCircleRow(painter, blackRow, false);
  });
  AddBox(form_.CheckBox9, pan3, {84, whiteRow.top()}, {{}, &Texts.NameMachineWhite});
  AddBox(form_.CheckBox10, pan3, {84, blackRow.top()}, {{}, &Texts.NameMachineBlack});

  // Adjacent points: a box beside each picture.
  PanelFrame* pan4 = AddPanel(form_.pan4, QRect(113, 172, 128, 57));
  const QRect slotRow(6, 8, 94, 15), dotRow(6, 34, 94, 15);
  pan4->SetDecoration([=](QPainter& painter, const QRect&) {
    DrawSlots(painter, slotRow);
    DrawSeparateDots(painter, dotRow);
  });
  AddBox(form_.CheckBox11, pan4, {106, slotRow.top()}, {{}, &Texts.NameJoinPoints});
  AddBox(form_.CheckBox12, pan4, {106, dotRow.top()}, {{}, &Texts.NameSeparatePoints});

  // Spindle and coolant: a box right of each label.
  const QFont bold = PixelFont(FieldLabelPixels, true);
  struct Choice {
    Label& Caption;
    CheckBox& Box;
  };
  auto addChoices = [&](Panel& panel, QRect geometry, std::initializer_list<Choice> choices) {
    PanelFrame* frame = AddPanel(panel, geometry);
    int y = 6;
    for (const Choice& choice : choices) {
      AddLabel(choice.Caption, frame, QRect(6, y, 33, RowHeight), bold);
      AddBox(choice.Box, frame, {41, y + (RowHeight - BoxSide) / 2}, {{&choice.Caption}, {}});
      y += 24;
    }
  };
  addChoices(form_.Panel3, QRect(4, 424, 61, 81),
             {{form_.Label17, form_.CheckBox13}, {form_.Label16, form_.CheckBox14}, {form_.Label18, form_.CheckBox15}});
  addChoices(form_.Panel4, QRect(70, 424, 61, 81),
             {{form_.Label20, form_.CheckBox16}, {form_.Label19, form_.CheckBox17}, {form_.Label21, form_.CheckBox18}});

  // The logo; a click on it or on its panel writes the language texts.
  PanelFrame* panel9 = AddPanel(form_.Panel9, QRect(170, 234, 71, 127));
  auto* logo = new ImageView(panel9);
  logo->setGeometry(2, 2, 67, 123);
  logo->SetDrawing([](QPainter& painter, const QRect& area) { DrawLogo(painter, area); });
  binding_.Bind(form_.Image6, *logo);
}

void Builder::BuildFieldPanels() {
  // Tool and technology.
  PanelFrame* pan5 = AddPanel(form_.pan5, QRect(4, 234, 163, 127));
  const QFont toolFont = PixelFont(ToolPanelLabelPixels, true);
  int y = 7;
  for (auto [label, edit] : {std::pair<Label*, Edit*>{&form_.label1, &form_.Edit1}, {&form_.Label2, &form_.Edit3},
                             {&form_.Label3, &form_.Edit4}, {&form_.Label4, &form_.Edit6}}) {
    AddFieldRow(pan5, *label, *edit, y, 5, 110, 48, toolFont);
    y += 30;
  }

  // Motion: three rows carry the box that switches them on at their left.
  const QFont bold = PixelFont(FieldLabelPixels, true);
  PanelFrame* panel1 = AddPanel(form_.Panel1, QRect(246, 172, 163, 189));
  struct MotionRow {
    Label& Caption;
    Edit& Field;
    CheckBox* Switch;
  };
  y = 6;
  for (const MotionRow& row : {MotionRow{form_.Label6, form_.Edit7, &form_.CheckBox21},
                               MotionRow{form_.Label7, form_.Edit8, &form_.CheckBox22},
                               MotionRow{form_.Label8, form_.Edit9, nullptr},
                               MotionRow{form_.Label9, form_.Edit10, nullptr},
                               MotionRow{form_.Label10, form_.Edit11, nullptr},
                               MotionRow{form_.Label12, form_.Edit13, nullptr},
                               MotionRow{form_.Label22, form_.Edit20, &form_.CheckBox24}}) {
    if (row.Switch != nullptr) AddBox(*row.Switch, panel1, {4, y + (RowHeight - BoxSide) / 2}, {{&row.Caption}, {}});
    AddFieldRow(panel1, row.Caption, row.Field, y, 21, 120, 38, bold);
    y += 26;
  }

  // Acceleration and rapid speed: a row label, and an axis label between the two rows of
  // each column.
  PanelFrame* panel7 = AddPanel(form_.Panel7, QRect(4, 366, 405, 54));
  const QFont plain = PixelFont(PlainLabelPixels, false);
  constexpr int FirstRow = 5, SecondRow = 29;
  AddLabel(form_.Label23, panel7, QRect(6, FirstRow, 104, RowHeight), plain);
  AddLabel(form_.Label34, panel7, QRect(6, SecondRow, 104, RowHeight), plain);
  struct Axis {
    Label& Caption;
    Edit& Acceleration;
    Edit& Rapid;
  };
  int x = 114;
  for (const Axis& axis : {Axis{form_.Label28, form_.Edit21, form_.Edit2}, Axis{form_.Label29, form_.Edit22, form_.Edit5},
                           Axis{form_.Label33, form_.Edit23, form_.Edit12}}) {
    AddLabel(axis.Caption, panel7, QRect(x, (FirstRow + SecondRow) / 2, 19, RowHeight), plain);
    AddEdit(axis.Acceleration, panel7, QRect(x + 20, FirstRow, 72, RowHeight), {&form_.Label23, &axis.Caption});
    AddEdit(axis.Rapid, panel7, QRect(x + 20, SecondRow, 72, RowHeight), {&form_.Label34, &axis.Caption});
    x += 96;
  }

  // Free texts for the post-processor.
  PanelFrame* panel6 = AddPanel(form_.Panel6, QRect(136, 424, 105, 81));
  y = 6;
  for (auto [label, edit] : {std::pair<Label*, Edit*>{&form_.Label26, &form_.Edit17}, {&form_.Label25, &form_.Edit18},
                             {&form_.Label27, &form_.Edit19}}) {
    AddFieldRow(panel6, *label, *edit, y, 6, 44, 56, bold);
    y += 24;
  }

  // Home position.
  PanelFrame* panel2 = AddPanel(form_.Panel2, QRect(246, 424, 163, 81));
  y = 6;
  for (auto [label, edit] : {std::pair<Label*, Edit*>{&form_.Label13, &form_.Edit14}, {&form_.Label14, &form_.Edit15},
                             {&form_.Label15, &form_.Edit16}}) {
    AddFieldRow(panel2, *label, *edit, y, 6, 98, 60, bold);
    y += 24;
  }
}

void Builder::BuildPreviewAndTime() {
  // The preview fills its panel's inner area; the stretch box sits at its lower left corner.
  PanelFrame* panel5 = AddPanel(form_.Panel5, QRect(416, 63, 377, 387));
  auto* preview = new ImageView(panel5);
  preview->setGeometry(2, 2, 373, 383);
  binding_.Bind(form_.Image5, *preview, {{}, &Texts.NamePreview});
  const int boxTop = 2 + 383 - BoxSide - 3;
  AddBox(form_.CheckBox19, panel5, {5, boxTop}, {});
  // A stretched picture stays above the box, so that the box hides none of it.
  preview->SetReservedBottom(2 + 383 - boxTop + 2);

  // Time multipliers and the estimated time.
  PanelFrame* panel8 = AddPanel(form_.Panel8, QRect(416, 453, 377, 52));
  const QFont plain = PixelFont(PlainLabelPixels, false);
  AddFieldRow(panel8, form_.Label35, form_.Edit24, 3, 6, 118, 50, plain);
  AddFieldRow(panel8, form_.Label36, form_.Edit25, 3, 184, 286, 50, plain);
  AddLabel(form_.Label30, panel8, QRect(6, 27, 220, RowHeight), plain);
  AddLabel(form_.Label31, panel8, QRect(228, 27, 143, RowHeight), PixelFont(TimePixels, false));
}

void Builder::BuildStatusBars() {
  const QFont bold = PixelFont(FieldLabelPixels, true);
  constexpr int UpperTop = 508, LowerTop = 533;
  for (auto [bar, top] : {std::pair<StatusBar*, int>{&form_.StatusBar1, UpperTop}, {&form_.StatusBar2, LowerTop}}) {
    auto* view = new StatusBarView(&window_);
    view->setGeometry(0, top, MainWindow::ClientWidth, StatusBarHeight);
    view->setFont(bold);
    binding_.Bind(*bar, *view);
  }
  // "Segédszöveg" covers the upper bar's first panel.
  auto* hints = new QCheckBox(&window_);
  hints->setGeometry(6, UpperTop + 4, 122, StatusBarHeight - 6);
  hints->setFont(bold);
  binding_.Bind(form_.CheckBox23, *hints);
  hints->raise();
}

}  // namespace

MainWindow::MainWindow(TMainForm& form, Binding& binding, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint),
      form_(form),
      binding_(binding) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(ToQString(WindowCaption));
  setFont(PixelFont(BaseFontPixels, false));
  setFixedSize(ClientWidth, ClientHeight);
  move(110, 104);

  Builder(form, binding, *this).Build();
  OrderTabs();
  toolpath_ = new ToolpathWindow(form, this);  // a window of its own, outside the tab order
  for (TMainForm::KeyCommand& key : form.KeyCommands()) binding.BindKey(*this, key.Keys, std::move(key.Run));
  setAcceptDrops(true);

  // Progress of a long command, over the lower bar's second panel, and the button that
  // stops it at the bar's right end.
  constexpr int CancelWidth = 76;
  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("Progress"));
  progress_->setGeometry(366, 535, ClientWidth - 368 - CancelWidth - 2, StatusBarHeight - 4);
  progress_->setRange(0, 1000);
  progress_->hide();
  cancel_ = new QPushButton(this);
  cancel_->setObjectName(QStringLiteral("Cancel"));
  cancel_->setGeometry(ClientWidth - 2 - CancelWidth, 534, CancelWidth, StatusBarHeight - 2);
  cancel_->setFocusPolicy(Qt::NoFocus);  // a click stops the run; keys go to no one meanwhile
  cancel_->hide();
}

void MainWindow::OrderTabs() {
  struct Place {
    int Side;      // 0 left, 1 right, 2 on the window itself
    QPoint Panel;  // the panel's corner in the window
    int Row;       // the widget's middle in its panel, from the top
    int X;
    QWidget* Widget;
  };
  std::vector<Place> places;
  for (QWidget* widget : findChildren<QWidget*>()) {
    if (!(widget->focusPolicy() & Qt::TabFocus) || widget->isWindow()) continue;
    QWidget* panel = widget->parentWidget();
    while (panel != nullptr && panel->parentWidget() != this) panel = panel->parentWidget();
    if (panel == nullptr) continue;
    const bool onWindow = panel == widget;
    const QPoint corner = panel->pos();
    const QRect box = widget->geometry();
    places.push_back({onWindow ? 2 : (corner.x() >= ClientWidth / 2 ? 1 : 0), onWindow ? QPoint() : corner,
                      box.center().y(), box.x(), widget});
  }
  std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
    return std::tuple(a.Side, a.Panel.y(), a.Panel.x(), a.Row, a.X) <
           std::tuple(b.Side, b.Panel.y(), b.Panel.x(), b.Row, b.X);
  });
  for (std::size_t i = 1; i < places.size(); ++i) setTabOrder(places[i - 1].Widget, places[i].Widget);
}

namespace {

// The local files of a drag, in its order.
std::vector<std::filesystem::path> DroppedFiles(const QMimeData* data) {
  std::vector<std::filesystem::path> files;
  if (data == nullptr || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) files.push_back(FromQPath(url.toLocalFile()));
  }
  return files;
}

}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const std::vector<std::filesystem::path> files = DroppedFiles(event->mimeData());
  if (files.empty()) return;
  event->acceptProposedAction();
  // Opened once the drop is over, so that the program it came from is not kept waiting by
  // a box the command shows; one command each, so that a file refused does not keep the
  // next from opening.
  QTimer::singleShot(0, this, [this, files] {
    for (const std::filesystem::path& file : files) binding_.RunUserAction([this, &file] { form_.FileDropped(file); });
  });
}

void MainWindow::CloseWithoutAsking() {
  closingWithoutAsking_ = true;
  close();
  closingWithoutAsking_ = false;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (closingWithoutAsking_ || (OnCloseRequest && OnCloseRequest())) {
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace pelk::qt
