#pragma once
// The main window's layout as data: for every control of TMainForm its parent, its
// rectangle in the window's pixels (a fixed 800 x 558 client area, in pixels of a 96 dpi
// screen), its font and who names it for screen readers, and the pictures the window draws
// on its panels. Each binding walks the table to make its own controls; what only one
// toolkit needs (how a picture is drawn, a native style) stays in the binding.

#include <string>
#include <variant>
#include <vector>

#include "platform/controls.h"
#include "ui/pixel_rect.h"

namespace pelk {

class TMainForm;

/// The pictures of the tool bar buttons.
enum class ToolPicture {
  None,
  OpenPicture,        // folder marked BMP
  OpenPostProcessor,  // folder marked POST
  Generate,           // diskette marked G CODE
  OpenSettings,       // folder marked CONF
  SaveSettings,       // diskette marked CONF
  About,              // white i in a dark circle
  Exit,               // white cross in a dark octagon
  Toolpath,           // dots on a sheet joined by the path of the tool
};

/// The pictures of the option groups and the logo, drawn under the boxes that choose them.
enum class PanelPicture {
  ZeroPoint,     // a sheet with a dotted picture, its corners and centre marked
  Meander,       // rows machined alternately left to right and right to left
  ArrowsRight,   // three arrows pointing right
  ArrowsLeft,    // three arrows pointing left
  WhiteCircles,  // a row of white circles
  BlackCircles,  // a row of black circles
  Slots,         // neighbouring points machined as one run
  SeparateDots,  // the same points as separate dots
  Logo,
};

/// The window's font sizes in pixels.
inline constexpr int BaseFontPixels = 11;        // the window, its fields and boxes
inline constexpr int ToolPanelLabelPixels = 15;  // bold field labels of pan5
inline constexpr int FieldLabelPixels = 13;      // bold field labels elsewhere, status bars, "Segédszöveg"
inline constexpr int PlainLabelPixels = 16;      // the acceleration and time panels
inline constexpr int TimePixels = 17;            // the estimated times

/// The side of a tool bar button's picture.
inline constexpr int ToolIconSide = 44;

/// One control of the window and where it lies.
struct WindowPlace {
  using Item = std::variant<Panel*, Label*, Edit*, CheckBox*, SpeedButton*, Image*, StatusBar*>;
  Item Control;
  /// The panel or status bar it lies in; nullptr for the window itself.
  const pelk::Control* Parent = nullptr;
  PixelRect Rect;
  int FontPixels = BaseFontPixels;
  bool Bold = false;
  /// The labels whose captions name it for screen readers (a field, a box beside its label).
  std::vector<const Label*> NamedBy;
  /// The text in use that names it when nothing else does (a member of Texts), or none.
  const std::string* FallbackName = nullptr;
  /// A tool bar button's picture.
  ToolPicture Icon = ToolPicture::None;
  /// A picture area: the strip along its bottom kept free for the box there.
  int ReservedBottom = 0;

  const pelk::Control& Base() const;
  bool IsPictureArea() const { return std::holds_alternative<Image*>(Control); }
  /// Fields and boxes: what Tab stops at.
  bool TakesFocus() const {
    return std::holds_alternative<Edit*>(Control) || std::holds_alternative<CheckBox*>(Control);
  }
};

/// A picture drawn on a panel or in a picture area, under its boxes.
struct WindowDrawing {
  const Control* On = nullptr;
  PanelPicture Picture = PanelPicture::Logo;
  PixelRect Rect;  // in the pixels of `On`
};

struct MainWindowLayout {
  static constexpr int ClientWidth = 800;
  static constexpr int ClientHeight = 558;
  /// Where the window opens on the screen.
  static constexpr int Left = 110;
  static constexpr int Top = 104;

  /// Every control, parents before their children, in the order they are made.
  std::vector<WindowPlace> Places;
  std::vector<WindowDrawing> Drawings;
  /// The progress display of a long command and the button that stops it, in the lower
  /// status bar's pixels; the name of a run's step takes the progress display's place.
  const StatusBar* ProgressBar = nullptr;
  PixelRect Progress;
  PixelRect Cancel;

  /// The place of a control (nullptr for one the layout does not place).
  const WindowPlace* Find(const Control& control) const;
  /// The drawings on a control.
  std::vector<const WindowDrawing*> DrawingsOn(const Control& control) const;
  /// The places in the order of the layout, as Tab goes through them and a screen reader
  /// reads them: what lies on the window (panels of the left side by their rows, then those
  /// of the right side, then the status bars), each followed by what lies in it, row by
  /// row and left to right, so that a field's label comes just before it; picture areas
  /// come last in their panel, under the boxes that lie on them.
  std::vector<const WindowPlace*> InLayoutOrder() const;
  /// A place's rectangle in the window's pixels.
  PixelRect InWindow(const WindowPlace& place) const;
};

/// The layout of the form's controls.
MainWindowLayout LayoutOf(TMainForm& form);

}  // namespace pelk
