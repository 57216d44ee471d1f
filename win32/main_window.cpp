#include "win32/main_window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <initializer_list>
#include <tuple>
#include <utility>

#include "model/language_texts.h"
#include "win32/gdi_pictures.h"
#include "win32/toolpath_window.h"
#include "win32/win32_text.h"

namespace pelk::win32 {

// ---------------------------------------------------------------------------------------
// Placement

Placement::~Placement() {
  for (auto& [key, font] : fonts_) DeleteObject(font);
}

HFONT Placement::Font(int pixels, bool bold) {
  HFONT& font = fonts_[{pixels, bold}];
  if (font == nullptr) font = MakePixelFont(Scale(pixels, dpi_), bold);
  return font;
}

HWND Placement::Add(const wchar_t* className, const wchar_t* text, DWORD style, DWORD exStyle, HWND parent, RECT place,
                    int fontPixels, bool bold) {
  HWND window = CreateWindowExW(exStyle, className, text, style | WS_CHILD | WS_CLIPSIBLINGS, Scale(place.left, dpi_),
                                Scale(place.top, dpi_), Scale(place.right - place.left, dpi_),
                                Scale(place.bottom - place.top, dpi_), parent, nullptr, GetModuleHandleW(nullptr),
                                nullptr);
  if (fontPixels > 0) SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(Font(fontPixels, bold)), FALSE);
  placed_.push_back({window, place, fontPixels, bold});
  return window;
}

void Placement::Rescale(int dpi) {
  if (dpi == dpi_) return;
  for (auto& [key, font] : fonts_) DeleteObject(font);
  fonts_.clear();
  dpi_ = dpi;
  for (const Placed& placed : placed_) {
    if (!IsWindow(placed.Window)) continue;
    SetWindowPos(placed.Window, nullptr, Scale(placed.Place.left, dpi), Scale(placed.Place.top, dpi),
                 Scale(placed.Place.right - placed.Place.left, dpi), Scale(placed.Place.bottom - placed.Place.top, dpi),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (placed.FontPixels > 0) {
      SendMessageW(placed.Window, WM_SETFONT, reinterpret_cast<WPARAM>(Font(placed.FontPixels, placed.Bold)), TRUE);
    }
  }
}

namespace {

// The window's font sizes in pixels.
constexpr int BaseFontPixels = 11;
constexpr int ToolPanelLabelPixels = 15;  // bold field labels of pan5
constexpr int FieldLabelPixels = 13;      // bold field labels elsewhere, status bars, "Segédszöveg"
constexpr int PlainLabelPixels = 16;      // the acceleration and time panels
constexpr int TimePixels = 17;            // the estimated time

constexpr int RowHeight = 21;  // fields and their labels
constexpr int BoxSide = 15;    // check boxes without a caption
constexpr int StatusBarHeight = 25;
constexpr int ToolIconSide = 44;
constexpr int CancelWidth = 76;

RECT Box(int x, int y, int width, int height) { return RECT{x, y, x + width, y + height}; }

/// Gives the window's notifications of its children to their slots: for common controls
/// that hold control windows of their own (the status bars).
LRESULT CALLBACK ForwardingSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  LRESULT result = 0;
  if (ForwardToSlot(message, wParam, lParam, result)) return result;
  return DefSubclassProc(window, message, wParam, lParam);
}

/// Creates the control windows of one window and binds each to its control.
class Builder {
 public:
  Builder(TMainForm& form, Binding& binding, Placement& placement, HWND window)
      : form_(form), binding_(binding), placement_(placement), window_(window) {}

  HWND AddPanel(Panel& panel, RECT place, Drawing decoration = {}) {
    HWND frame = placement_.Add(PanelClass, L"", WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, window_, place,
                                BaseFontPixels, false);
    PanelOf(frame)->Decoration = std::move(decoration);
    binding_.Bind(panel, frame);
    return frame;
  }

  HWND AddLabel(Label& label, HWND parent, RECT place, int pixels, bool bold) {
    HWND view = placement_.Add(L"STATIC", L"", WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, 0, parent, place,
                               pixels, bold);
    binding_.Bind(label, view);
    return view;
  }

  HWND AddEdit(Edit& edit, HWND parent, RECT place) {
    HWND view = placement_.Add(L"EDIT", L"", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, parent, place,
                               BaseFontPixels, false);
    binding_.Bind(edit, view);
    return view;
  }

  HWND AddBox(CheckBox& box, HWND parent, POINT place, const std::string* name) {
    HWND view = placement_.Add(L"BUTTON", L"", WS_VISIBLE | WS_TABSTOP | BS_CHECKBOX, 0, parent,
                               Box(place.x, place.y, BoxSide, BoxSide), BaseFontPixels, false);
    binding_.Bind(box, view, name);
    return view;
  }

  /// A label at `labelX` and its field at `fieldX`, on the row whose top is `y`.
  void AddFieldRow(HWND panel, Label& label, Edit& edit, int y, int labelX, int fieldX, int fieldWidth, int pixels,
                   bool bold) {
    AddLabel(label, panel, Box(labelX, y, fieldX - labelX - 2, RowHeight), pixels, bold);
    AddEdit(edit, panel, Box(fieldX, y, fieldWidth, RowHeight));
  }

  void Build() {
    BuildToolBar();
    BuildOptionPanels();
    BuildFieldPanels();
    BuildPreviewAndTime();
    BuildStatusBars();
  }

  HWND Progress = nullptr;
  HWND Cancel = nullptr;
  HWND Step = nullptr;

 private:
  void BuildToolBar();
  void BuildOptionPanels();
  void BuildFieldPanels();
  void BuildPreviewAndTime();
  void BuildStatusBars();

  TMainForm& form_;
  Binding& binding_;
  Placement& placement_;
  HWND window_;
};

void Builder::BuildToolBar() {
  HWND bar = AddPanel(form_.SpeedBar, Box(0, 0, MainWindow::ClientWidth, 57));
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
    // Tool bar buttons take no focus: no tab stop. The hint names it for screen readers.
    HWND view = placement_.Add(L"BUTTON", L"", WS_VISIBLE | BS_OWNERDRAW, 0, bar,
                               Box(button.X, 2, button.Width, 53), BaseFontPixels, false);
    binding_.Bind(button.Control, view);
    const ToolPicture picture = button.Picture;
    reinterpret_cast<Slot*>(GetWindowLongPtrW(view, GWLP_USERDATA))->OnDraw = [picture](const DRAWITEMSTRUCT& item) {
      RECT face = item.rcItem;
      const bool pushed = (item.itemState & ODS_SELECTED) != 0;
      const bool disabled = (item.itemState & ODS_DISABLED) != 0;
      DrawFrameControl(item.hDC, &face, DFC_BUTTON,
                       DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0) | (disabled ? DFCS_INACTIVE : 0));
      const int dpi = DpiOf(item.hwndItem);
      const int side = Scale(ToolIconSide, dpi);
      const int shift = pushed ? 1 : 0;
      DrawToolPicture(item.hDC, picture, (face.right - side) / 2 + shift, (face.bottom - side) / 2 + shift, side);
    };
  }
  // The order of the moves, in the free stretch of the bar between POST and G CODE, right
  // over the direction panel: the window keeps its size and every control its place.
  HWND order = placement_.Add(L"BUTTON", L"", WS_VISIBLE | WS_TABSTOP | BS_CHECKBOX, 0, bar, Box(140, 18, 128, RowHeight),
                              FieldLabelPixels, false);
  binding_.Bind(form_.ShortestOrderBox, order);
  // The time with the travel, in the free stretch between G CODE and the settings buttons:
  // the caption over the time, as the order box's choice changes it.
  AddLabel(form_.TravelTimeLabel, bar, Box(332, 8, 122, RowHeight), FieldLabelPixels, false);
  AddLabel(form_.TravelTime, bar, Box(332, 29, 122, RowHeight), TimePixels, false);
}

void Builder::BuildOptionPanels() {
  // Zero point: the boxes sit on the corners and the centre of the sheet in the picture.
  HWND pan1 = AddPanel(form_.pan1, Box(4, 63, 105, 105));
  constexpr int SheetInset = 10;
  HWND picture = placement_.Add(ImageClass, L"", WS_VISIBLE, 0, pan1, Box(2, 2, 101, 101), 0, false);
  ImageOf(picture)->Decoration = [](HDC dc, const RECT& area) {
    DrawZeroPoint(dc, RECT{area.left + SheetInset, area.top + SheetInset, area.right - SheetInset - 1,
                           area.bottom - SheetInset - 1});
  };
  binding_.Bind(form_.Image1, picture);
  {
    const int nearSide = 2 + SheetInset - BoxSide / 2;
    const int farSide = 2 + 101 - SheetInset - 1 - BoxSide / 2 - 1;
    const int middle = 2 + 101 / 2 - BoxSide / 2;
    AddBox(form_.CheckBox1, pan1, {nearSide, farSide}, &Texts.NameZeroLowerLeft);
    AddBox(form_.CheckBox2, pan1, {farSide, farSide}, &Texts.NameZeroLowerRight);
    AddBox(form_.CheckBox3, pan1, {farSide, nearSide}, &Texts.NameZeroUpperRight);
    AddBox(form_.CheckBox4, pan1, {nearSide, nearSide}, &Texts.NameZeroUpperLeft);
    AddBox(form_.CheckBox5, pan1, {middle, middle}, &Texts.NameZeroCentre);
  }

  // Direction: a box under each of the three pictures.
  const RECT meander = Box(9, 8, 84, 62), rightwards = Box(106, 8, 84, 62), leftwards = Box(203, 8, 84, 62);
  HWND pan2 = AddPanel(form_.pan2, Box(113, 63, 296, 105), [=](HDC dc, const RECT&) {
    DrawMeander(dc, meander);
    DrawArrows(dc, rightwards, true);
    DrawArrows(dc, leftwards, false);
  });
  const int underY = 78;
  auto centreX = [](const RECT& area) { return (area.left + area.right - 1) / 2; };
  AddBox(form_.CheckBox6, pan2, {centreX(meander) - BoxSide / 2, underY}, &Texts.NameAlternating);
  AddBox(form_.CheckBox7, pan2, {centreX(rightwards) - BoxSide / 2, underY}, &Texts.NameLeftToRight);
  AddBox(form_.CheckBox8, pan2, {centreX(leftwards) - BoxSide / 2, underY}, &Texts.NameRightToLeft);

  // Colour: a box beside each row of circles.
  const RECT whiteRow = Box(6, 8, 74, 15), blackRow = Box(6, 34, 74, 15);
  HWND pan3 = AddPanel(form_.pan3, Box(4, 172, 105, 57), [=](HDC dc, const RECT&) {
    DrawCircleRow(dc, whiteRow, true);
    DrawCircleRow(dc, blackRow, false);
  });
  AddBox(form_.CheckBox9, pan3, {84, whiteRow.top}, &Texts.NameMachineWhite);
  AddBox(form_.CheckBox10, pan3, {84, blackRow.top}, &Texts.NameMachineBlack);

  // Adjacent points: a box beside each picture.
  const RECT slotRow = Box(6, 8, 94, 15), dotRow = Box(6, 34, 94, 15);
  HWND pan4 = AddPanel(form_.pan4, Box(113, 172, 128, 57), [=](HDC dc, const RECT&) {
    DrawSlots(dc, slotRow);
    DrawSeparateDots(dc, dotRow);
  });
  AddBox(form_.CheckBox11, pan4, {106, slotRow.top}, &Texts.NameJoinPoints);
  AddBox(form_.CheckBox12, pan4, {106, dotRow.top}, &Texts.NameSeparatePoints);

  // Spindle and coolant: a box right of each label.
  struct Choice {
    Label& Caption;
    CheckBox& Box;
  };
  auto addChoices = [&](Panel& panel, RECT place, std::initializer_list<Choice> choices) {
    HWND frame = AddPanel(panel, place);
    int y = 6;
    for (const Choice& choice : choices) {
      AddLabel(choice.Caption, frame, Box(6, y, 33, RowHeight), FieldLabelPixels, true);
      AddBox(choice.Box, frame, {41, y + (RowHeight - BoxSide) / 2}, &choice.Caption.Caption());
      y += 24;
    }
  };
  addChoices(form_.Panel3, Box(4, 424, 61, 81),
             {{form_.Label17, form_.CheckBox13}, {form_.Label16, form_.CheckBox14}, {form_.Label18, form_.CheckBox15}});
  addChoices(form_.Panel4, Box(70, 424, 61, 81),
             {{form_.Label20, form_.CheckBox16}, {form_.Label19, form_.CheckBox17}, {form_.Label21, form_.CheckBox18}});

  // The logo; a click on it or on its panel writes the language texts.
  HWND panel9 = AddPanel(form_.Panel9, Box(170, 234, 71, 127));
  HWND logo = placement_.Add(ImageClass, L"", WS_VISIBLE, 0, panel9, Box(2, 2, 67, 123), 0, false);
  ImageOf(logo)->Decoration = [](HDC dc, const RECT& area) { DrawLogo(dc, area); };
  binding_.Bind(form_.Image6, logo);
}

void Builder::BuildFieldPanels() {
  // Tool and technology.
  HWND pan5 = AddPanel(form_.pan5, Box(4, 234, 163, 127));
  int y = 7;
  for (auto [label, edit] : {std::pair<Label*, Edit*>{&form_.label1, &form_.Edit1}, {&form_.Label2, &form_.Edit3},
                             {&form_.Label3, &form_.Edit4}, {&form_.Label4, &form_.Edit6}}) {
    AddFieldRow(pan5, *label, *edit, y, 5, 110, 48, ToolPanelLabelPixels, true);
    y += 30;
  }

  // Motion: three rows carry the box that switches them on at their left.
  HWND panel1 = AddPanel(form_.Panel1, Box(246, 172, 163, 189));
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
    if (row.Switch != nullptr) AddBox(*row.Switch, panel1, {4, y + (RowHeight - BoxSide) / 2}, &row.Caption.Caption());
    AddFieldRow(panel1, row.Caption, row.Field, y, 21, 120, 38, FieldLabelPixels, true);
    y += 26;
  }

  // Acceleration and rapid speed: a row label, and an axis label between the two rows of
  // each column.
  HWND panel7 = AddPanel(form_.Panel7, Box(4, 366, 405, 54));
  constexpr int FirstRow = 5, SecondRow = 29;
  AddLabel(form_.Label23, panel7, Box(6, FirstRow, 104, RowHeight), PlainLabelPixels, false);
  AddLabel(form_.Label34, panel7, Box(6, SecondRow, 104, RowHeight), PlainLabelPixels, false);
  struct Axis {
    Label& Caption;
    Edit& Acceleration;
    Edit& Rapid;
  };
  int x = 114;
  for (const Axis& axis : {Axis{form_.Label28, form_.Edit21, form_.Edit2}, Axis{form_.Label29, form_.Edit22, form_.Edit5},
                           Axis{form_.Label33, form_.Edit23, form_.Edit12}}) {
    AddLabel(axis.Caption, panel7, Box(x, (FirstRow + SecondRow) / 2, 19, RowHeight), PlainLabelPixels, false);
    AddEdit(axis.Acceleration, panel7, Box(x + 20, FirstRow, 72, RowHeight));
    AddEdit(axis.Rapid, panel7, Box(x + 20, SecondRow, 72, RowHeight));
    x += 96;
  }

  // Free texts for the post-processor.
  HWND panel6 = AddPanel(form_.Panel6, Box(136, 424, 105, 81));
  y = 6;
  for (auto [label, edit] : {std::pair<Label*, Edit*>{&form_.Label26, &form_.Edit17}, {&form_.Label25, &form_.Edit18},
                             {&form_.Label27, &form_.Edit19}}) {
    AddFieldRow(panel6, *label, *edit, y, 6, 44, 56, FieldLabelPixels, true);
    y += 24;
  }

  // Home position.
  HWND panel2 = AddPanel(form_.Panel2, Box(246, 424, 163, 81));
  y = 6;
  for (auto [label, edit] : {std::pair<Label*, Edit*>{&form_.Label13, &form_.Edit14}, {&form_.Label14, &form_.Edit15},
                             {&form_.Label15, &form_.Edit16}}) {
    AddFieldRow(panel2, *label, *edit, y, 6, 98, 60, FieldLabelPixels, true);
    y += 24;
  }
}

void Builder::BuildPreviewAndTime() {
  // The preview fills its panel's inner area; the stretch box sits at its lower left corner.
  HWND panel5 = AddPanel(form_.Panel5, Box(416, 63, 377, 387));
  const int boxTop = 2 + 383 - BoxSide - 3;
  HWND box = placement_.Add(L"BUTTON", L"", WS_VISIBLE | WS_TABSTOP | BS_CHECKBOX, 0, panel5, Box(5, boxTop, BoxSide, BoxSide),
                            BaseFontPixels, false);
  binding_.Bind(form_.CheckBox19, box);
  HWND preview = placement_.Add(ImageClass, Wide(Texts.NamePreview).c_str(), WS_VISIBLE, 0, panel5, Box(2, 2, 373, 383),
                                0, false);
  // A stretched picture stays above the box, so that the box hides none of it.
  ImageOf(preview)->ReservedBottom = 2 + 383 - boxTop + 2;
  binding_.Bind(form_.Image5, preview);

  // Time multipliers and the estimated time.
  HWND panel8 = AddPanel(form_.Panel8, Box(416, 453, 377, 52));
  AddFieldRow(panel8, form_.Label35, form_.Edit24, 3, 6, 118, 50, PlainLabelPixels, false);
  AddFieldRow(panel8, form_.Label36, form_.Edit25, 3, 184, 286, 50, PlainLabelPixels, false);
  AddLabel(form_.Label30, panel8, Box(6, 27, 220, RowHeight), PlainLabelPixels, false);
  AddLabel(form_.Label31, panel8, Box(228, 27, 143, RowHeight), TimePixels, false);
}

void Builder::BuildStatusBars() {
  constexpr int UpperTop = 508, LowerTop = 533;
  HWND bars[2] = {};
  int index = 0;
  for (auto [bar, top] : {std::pair<StatusBar*, int>{&form_.StatusBar1, UpperTop}, {&form_.StatusBar2, LowerTop}}) {
    HWND view = placement_.Add(STATUSCLASSNAMEW, L"",
                               WS_VISIBLE | WS_CLIPCHILDREN | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER |
                                   SBARS_TOOLTIPS,
                               WS_EX_CONTROLPARENT, window_, Box(0, top, MainWindow::ClientWidth, StatusBarHeight),
                               FieldLabelPixels, true);
    SetWindowSubclass(view, ForwardingSubclass, 1, 0);
    binding_.Bind(*bar, view);
    bars[index++] = view;
  }
  // "Segédszöveg" covers the upper bar's first panel.
  HWND hints = placement_.Add(L"BUTTON", L"", WS_VISIBLE | WS_TABSTOP | BS_CHECKBOX, 0, bars[0],
                              Box(6, 4, 122, StatusBarHeight - 6), FieldLabelPixels, true);
  binding_.Bind(form_.CheckBox23, hints);
  // Progress of a long command, over the lower bar's second panel, and the button that
  // stops it at the bar's right end. The name of the run's step takes the bar's left part
  // while the run names one; it comes just before the bar, so that a screen reader reads
  // it as the bar's name.
  Step = placement_.Add(L"STATIC", L"", SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, 0, bars[1],
                        Box(366, 2, MainWindow::ClientWidth - 368 - CancelWidth - 2, StatusBarHeight - 4),
                        FieldLabelPixels, false);
  Progress = placement_.Add(PROGRESS_CLASSW, L"", 0, 0, bars[1],
                            Box(366, 2, MainWindow::ClientWidth - 368 - CancelWidth - 2, StatusBarHeight - 4), 0, false);
  SendMessageW(Progress, PBM_SETRANGE32, 0, 1000);
  // A click stops the run; it takes no focus, so keys go to no one meanwhile.
  Cancel = placement_.Add(L"BUTTON", L"", BS_PUSHBUTTON, 0, bars[1],
                          Box(MainWindow::ClientWidth - 2 - CancelWidth, 1, CancelWidth, StatusBarHeight - 2),
                          BaseFontPixels, false);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// MainWindow

MainWindow::MainWindow(TMainForm& form, Binding& binding) : form_(form), binding_(binding) {
  RegisterClasses();
  static bool registered = false;
  if (!registered) {
    registered = true;
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.lpfnWndProc = WindowProc;
    type.hInstance = GetModuleHandleW(nullptr);
    type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    type.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    type.hIcon = LoadIconW(type.hInstance, L"PELK");
    type.hIconSm = static_cast<HICON>(LoadImageW(type.hInstance, L"PELK", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                 GetSystemMetrics(SM_CYSMICON), 0));
    type.lpszClassName = ClassName;
    RegisterClassExW(&type);
  }
  // Fixed in size: a title, the system menu and the minimize button.
  constexpr DWORD Style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  window_ = CreateWindowExW(WS_EX_CONTROLPARENT, ClassName, Wide(WindowCaption).c_str(), Style, 110, 104, 100, 100,
                            nullptr, nullptr, GetModuleHandleW(nullptr), this);
  placement_.SetDpi(DpiOf(window_));
  RECT frame = Box(0, 0, Scale(ClientWidth, placement_.Dpi()), Scale(ClientHeight, placement_.Dpi()));
  AdjustWindowRectEx(&frame, Style, FALSE, WS_EX_CONTROLPARENT);
  SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(placement_.Font(BaseFontPixels, false)), FALSE);

  Builder builder(form, binding, placement_, window_);
  builder.Build();
  progress_ = builder.Progress;
  cancel_ = builder.Cancel;
  step_ = builder.Step;
  OrderTabs();
  toolpath_ = new ToolpathWindow(form, window_);  // a window of its own, outside the tab order
  for (TMainForm::KeyCommand& key : form.KeyCommands()) binding.BindKey(key.Keys, std::move(key.Run));
  DragAcceptFiles(window_, TRUE);
}

MainWindow::~MainWindow() {
  delete toolpath_;
  if (window_ != nullptr) {
    closingWithoutAsking_ = true;
    DestroyWindow(window_);
  }
}

void MainWindow::Show(int how) {
  ShowWindow(window_, how);
  UpdateWindow(window_);
}

void MainWindow::OrderTabs() {
  // The fields and boxes in the order of the layout: the panels of the left side by their
  // rows, then those of the right side, then what lies on the window itself (the status
  // bar with the hint switch); inside a panel, row by row, so that a field's label comes
  // just before it, as screen readers look for it. The picture areas come last, under the
  // boxes that lie on them.
  auto placeOf = [](HWND child) {
    RECT box;
    GetWindowRect(child, &box);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&box), 2);
    return box;
  };
  auto reorder = [](std::vector<std::pair<std::tuple<int, int, int, int>, HWND>>& children) {
    std::stable_sort(children.begin(), children.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    HWND after = HWND_TOP;
    for (const auto& [key, child] : children) {
      SetWindowPos(child, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      after = child;
    }
  };
  const int half = Scale(ClientWidth / 2, placement_.Dpi());
  std::vector<std::pair<std::tuple<int, int, int, int>, HWND>> panels;
  for (HWND panel = GetWindow(window_, GW_CHILD); panel != nullptr; panel = GetWindow(panel, GW_HWNDNEXT)) {
    const RECT box = placeOf(panel);
    wchar_t className[32] = {};
    GetClassNameW(panel, className, 32);
    const bool isPanel = lstrcmpiW(className, PanelClass) == 0;
    panels.push_back({{isPanel ? (box.left >= half ? 1 : 0) : 2, box.top, box.left, 0}, panel});
    std::vector<std::pair<std::tuple<int, int, int, int>, HWND>> children;
    for (HWND child = GetWindow(panel, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
      const RECT place = placeOf(child);
      wchar_t childClass[32] = {};
      GetClassNameW(child, childClass, 32);
      const bool picture = lstrcmpiW(childClass, ImageClass) == 0;
      children.push_back({{picture ? 1 : 0, (place.top + place.bottom) / 2, place.left, 0}, child});
    }
    reorder(children);
  }
  reorder(panels);
}

void MainWindow::DropFiles(std::vector<std::filesystem::path> files) {
  // Opened once the drop is over, so that the program it came from is not kept waiting by
  // a box the command shows; one command each, so that a file refused does not keep the
  // next from opening.
  drops_.push_back(std::move(files));
  PostMessageW(window_, DroppedFilesMessage, 0, 0);
}

void MainWindow::CloseWithoutAsking() {
  closingWithoutAsking_ = true;
  if (window_ != nullptr) SendMessageW(window_, WM_CLOSE, 0, 0);
  closingWithoutAsking_ = false;
}

bool MainWindow::PreTranslate(MSG& message) {
  if (window_ == nullptr) return false;
  if (binding_.Accelerators() != nullptr && TranslateAcceleratorW(window_, binding_.Accelerators(), &message)) return true;
  return IsDialogMessageW(window_, &message) != FALSE;
}

int MainWindow::RunMessageLoop() {
  MSG message;
  while (!Closed()) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0 || got == -1) break;
    // The toolpath window takes its own keys; the main window its keys and Tab.
    if (toolpath_ != nullptr && toolpath_->PreTranslate(message)) continue;
    if (GetAncestor(message.hwnd, GA_ROOT) == window_ && PreTranslate(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

LRESULT CALLBACK MainWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->window_ = window;
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return self->Handle(message, wParam, lParam);
}

LRESULT MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (ForwardToSlot(message, wParam, lParam, result)) return result;
  switch (message) {
    case WM_COMMAND:
      if (lParam == 0 && binding_.RunKey(LOWORD(wParam))) return 0;
      break;
    case WM_DROPFILES: {
      auto* drop = reinterpret_cast<HDROP>(wParam);
      std::vector<std::filesystem::path> files;
      const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
      for (UINT i = 0; i < count; ++i) {
        std::wstring name(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        name.resize(DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size())));
        files.emplace_back(name);
      }
      DragFinish(drop);
      if (!files.empty()) DropFiles(std::move(files));
      return 0;
    }
    case DroppedFilesMessage: {
      std::vector<std::vector<std::filesystem::path>> drops;
      drops.swap(drops_);
      for (const auto& files : drops) {
        for (const std::filesystem::path& file : files) binding_.RunUserAction([this, &file] { form_.FileDropped(file); });
      }
      return 0;
    }
    case WM_DPICHANGED: {
      placement_.Rescale(HIWORD(wParam));
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      // The status bars' panels have widths of 96 dpi pixels too.
      RunHandler(form_.StatusBar1.OnShow);
      RunHandler(form_.StatusBar2.OnShow);
      InvalidateRect(window_, nullptr, TRUE);
      return 0;
    }
    case WM_CLOSE:
      if (closingWithoutAsking_ || (OnCloseRequest && OnCloseRequest())) {
        closingWithoutAsking_ = true;
        DestroyWindow(window_);
      }
      return 0;
    case WM_DESTROY:
      if (toolpath_ != nullptr) toolpath_->Close();
      break;
    case WM_NCDESTROY: {
      HWND window = window_;
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      window_ = nullptr;
      // Wakes the message loop, which sees the window gone.
      PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
      return DefWindowProcW(window, message, wParam, lParam);
    }
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace pelk::win32
