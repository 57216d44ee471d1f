/*
 * Ties the fields of a picture conversion window to the raster settings they stand for, and turns
 * those settings into text lines for a file and back. The constructor fills the window and hooks
 * up its handlers. Most edits and clicks then end in Changed, which greys out fields, finds the
 * first problem to show, and asks Choice for a complete set of settings. With one, OK is enabled
 * and the window gets a new preview function; without one it gets neither. A finished preview
 * comes back through PreviewShown, which puts the level it used into the level field.
 */
#include "ui/picture_conversion.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "bitmap/bitmap_reader.h"
#include "generation/grey_depth.h"
#include "halftone/raster_preview.h"
#include "model/errors.h"
#include "model/files.h"
#include "model/language_texts.h"
#include "model/number_text.h"

namespace pelk {

namespace {

// Method() returns the first ticked box in this order, and the loops that tick, hook up and enable
// the boxes run over this list too. A new method needs an entry here and a case in MethodBox.
constexpr HalftoneMethod Methods[] = {HalftoneMethod::Threshold, HalftoneMethod::Ordered,
                                      HalftoneMethod::FloydSteinberg, HalftoneMethod::Atkinson,
                                      HalftoneMethod::Clustered};

// A tool angle as the field holds it: a number of 1 to 179 degrees.
std::optional<double> ToolAngleOf(const std::string& text) {
  try {
    const long double angle = ParseNumber(text);
    // Both ends count as usable. A number outside the range falls through to the same empty result
    // as text that is no number.
    if (angle >= 1 && angle <= 179) return static_cast<double>(angle);
  } catch (const ConvertError&) {
  }
  return std::nullopt;
}

// Only the exact lower-case words count; anything else is empty, so that the decoder keeps the
// value it already has.
std::optional<bool> YesNo(std::string_view text) {
  if (text == "yes") return true;
  if (text == "no") return false;
  return std::nullopt;
}

// A size in millimetres as the field shows it: to a hundredth.
std::string MmText(long double mm) { return FormatGeneral(std::round(mm * 100) / 100); }

// A decimal comma, as Hungarian users type it, is the point, as in the main window's
// fields: the field gets the text with points (its change handler runs again on it).
bool CommaMadePoint(Edit& edit) {
  std::string text = edit.Text();
  if (text.find(',') == std::string::npos) return false;
  std::replace(text.begin(), text.end(), ',', '.');
  edit.SetText(std::move(text));
  // True tells the calling handler to stop, because the run that SetText set off on the corrected
  // text has done its work.
  return true;
}

// Checks only that the text is a number, not its range: zero and negative sizes get through, and
// SizeTyped does not scale the other side from them.
std::optional<long double> MmOf(const std::string& text) {
  try {
    return ParseNumber(text);
  } catch (const ConvertError&) {
    return std::nullopt;
  }
}

}  // namespace

namespace {

// The choices the file has held since the first four, each only when it is not the
// default, so that a file of the first four stays as it was.
std::string ChoicesAddedSince(const ConversionChoices& choices) {
  // Leaving a default out loses nothing, because DecodeConversionChoices starts from the same
  // defaults. If a default changes, files without that line read as the new one.
  const ConversionChoices defaults;
  std::string lines;
  if (choices.Screen.Cell != defaults.Screen.Cell) lines += "cell=" + std::to_string(choices.Screen.Cell) + "\r\n";
  if (choices.Screen.Angle != defaults.Screen.Angle) {
    lines += "screen-angle=" + std::to_string(choices.Screen.Angle) + "\r\n";
  }
  if (choices.GreyDepth) lines += "dot-depth=grey\r\n";
  if (choices.ToolAngle != defaults.ToolAngle) lines += "tool-angle=" + FormatGeneral(choices.ToolAngle) + "\r\n";
  return lines;
}

}  // namespace

// Starts from the defaults and lets each usable line replace one value. Unknown keys and unusable
// values change nothing, and of two usable lines with the same key the later one wins.
ConversionChoices DecodeConversionChoices(std::string_view content) {
  ConversionChoices choices;
  for (const std::string& line : SplitTextLines(content)) {
    // The split is at the first equals sign and nothing is trimmed here, so "level =90" has the
    // key "level " with its space and is passed over.
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals);
    const std::string value = line.substr(equals + 1);
    if (key == "method") {
      choices.Method = HalftoneMethodNamed(value).value_or(choices.Method);
    } else if (key == "level") {
      choices.Level = ThresholdLevelOf(value).value_or(choices.Level);
    } else if (key == "auto-level") {
      choices.AutoLevel = YesNo(value).value_or(choices.AutoLevel);
    } else if (key == "keep-aspect") {
      choices.KeepAspect = YesNo(value).value_or(choices.KeepAspect);
    } else if (key == "cell") {
      choices.Screen.Cell = ScreenCellOf(value).value_or(choices.Screen.Cell);
    } else if (key == "screen-angle") {
      choices.Screen.Angle = ScreenAngleOf(value).value_or(choices.Screen.Angle);
    } else if (key == "dot-depth") {
      // Both words are accepted, though the encoder writes only "grey" and leaves the line out
      // otherwise. Any other word keeps the current value.
      if (value == "grey" || value == "field") choices.GreyDepth = value == "grey";
    } else if (key == "tool-angle") {
      choices.ToolAngle = ToolAngleOf(value).value_or(choices.ToolAngle);
    }
  }
  return choices;
}

// The first four lines are written whatever their values; the later choices follow only where they
// differ from the defaults.
std::string EncodeConversionChoices(const ConversionChoices& choices) {
  return std::string("method=") + HalftoneMethodName(choices.Method) + "\r\nlevel=" + std::to_string(choices.Level) +
         "\r\nauto-level=" + (choices.AutoLevel ? "yes" : "no") + "\r\nkeep-aspect=" +
         (choices.KeepAspect ? "yes" : "no") + "\r\n" + ChoicesAddedSince(choices);
}

ConversionChoices ReadConversionChoices(const std::string& path) {
  // Without a file the defaults apply. An error while reading an existing file is not caught here
  // and reaches the caller.
  if (!FileExists(path)) return {};
  return DecodeConversionChoices(ReadWholeFile(path));
}

void WriteConversionChoices(const std::string& path, const ConversionChoices& choices) {
  WriteWholeFile(path, EncodeConversionChoices(choices));
}

// The handlers set here capture this object's address, so it must stay in place for as long as the
// window can call them.
PictureConversion::PictureConversion(ConversionWindow& window, ConversionSource source,
                                     const ConversionChoices& choices)
    : window_(window), source_(std::move(source)) {
  window_.Caption = Texts.ConversionCaption;
  window_.OkCaption = Texts.ConversionOk;
  window_.CancelCaption = Texts.ConversionCancel;
  window_.FittedCaption = Texts.ConversionFitted;
  window_.ActualCaption = Texts.ConversionActual;
  window_.MethodLabel.SetCaption(Texts.ConversionMethod);
  window_.MethodThreshold.SetCaption(Texts.ConversionThreshold);
  window_.MethodOrdered.SetCaption(Texts.ConversionOrdered);
  window_.MethodFloydSteinberg.SetCaption(Texts.ConversionFloydSteinberg);
  window_.MethodAtkinson.SetCaption(Texts.ConversionAtkinson);
  window_.MethodClustered.SetCaption(Texts.ConversionClustered);
  window_.CellLabel.SetCaption(Texts.ConversionCell);
  window_.ScreenTurned.SetCaption(Texts.ConversionScreenTurned);
  window_.GreyDepth.SetCaption(Texts.ConversionGreyDepth);
  window_.ToolAngleLabel.SetCaption(Texts.ConversionToolAngle);
  window_.LevelLabel.SetCaption(Texts.ConversionLevel);
  window_.AutoLevel.SetCaption(Texts.ConversionAutoLevel);
  window_.WidthLabel.SetCaption(Texts.ConversionWidth);
  window_.HeightLabel.SetCaption(Texts.ConversionHeight);
  window_.KeepAspect.SetCaption(Texts.ConversionKeepAspect);

  for (HalftoneMethod method : Methods) {
    SetCheckedSilently(MethodBox(method), method == choices.Method);
    MethodBox(method).OnClick = [this, method] { MethodClicked(method); };
  }
  // The user's own level is kept here while the automatic level is on. The field starts empty in
  // that case, until a preview reports the level it used.
  levelChosen_ = std::to_string(choices.Level);
  SetTextSilently(window_.Level, choices.AutoLevel ? std::string() : levelChosen_);
  window_.Level.OnChange = [this] {
    // A half-typed or unusable level leaves the last preview standing. The cell and tool angle
    // fields below call Changed in any case, because their problems have to be shown and stop OK.
    if (ThresholdLevelOf(window_.Level.Text())) Changed();
  };
  SetCheckedSilently(window_.AutoLevel, choices.AutoLevel);
  window_.AutoLevel.OnClick = [this] { AutoLevelClicked(); };
  window_.OnPreviewShown = [this](const ConversionPreview& preview) { PreviewShown(preview); };
  SetTextSilently(window_.Cell, std::to_string(choices.Screen.Cell));
  window_.Cell.OnChange = [this] { Changed(); };
  // The box knows only two angles: 45 is ticked, anything else is unticked and is read back as 0.
  SetCheckedSilently(window_.ScreenTurned, choices.Screen.Angle == 45);
  window_.ScreenTurned.OnClick = [this] { Changed(); };
  SetCheckedSilently(window_.GreyDepth, choices.GreyDepth);
  window_.GreyDepth.OnClick = [this] { Changed(); };
  SetTextSilently(window_.ToolAngle, FormatGeneral(choices.ToolAngle));
  window_.ToolAngle.OnChange = [this] { Changed(); };
  SetCheckedSilently(window_.KeepAspect, choices.KeepAspect);
  window_.KeepAspect.OnClick = [this] {
    // Ticking the box fits the height to the width at once; unticking leaves both sizes as they
    // are.
    if (window_.KeepAspect.Checked()) SizeTyped(true);
    Changed();
  };
  // One raster point per picture pixel to begin with.
  widthMm_ = source_.Width * source_.PitchX;
  heightMm_ = source_.Height * source_.PitchY;
  SetTextSilently(window_.WidthMm, MmText(*widthMm_));
  SetTextSilently(window_.HeightMm, MmText(*heightMm_));
  window_.WidthMm.OnChange = [this] {
    if (CommaMadePoint(window_.WidthMm)) return;
    SizeTyped(true);
    Changed();
  };
  window_.HeightMm.OnChange = [this] {
    if (CommaMadePoint(window_.HeightMm)) return;
    SizeTyped(false);
    Changed();
  };
  // Comes last, since it reads the sizes and boxes set above to work out the first enabled states,
  // size text and preview.
  Changed();
}

CheckBox& PictureConversion::MethodBox(HalftoneMethod method) {
  switch (method) {
    case HalftoneMethod::Threshold: return window_.MethodThreshold;
    case HalftoneMethod::Ordered: return window_.MethodOrdered;
    case HalftoneMethod::FloydSteinberg: return window_.MethodFloydSteinberg;
    case HalftoneMethod::Atkinson: return window_.MethodAtkinson;
    case HalftoneMethod::Clustered: return window_.MethodClustered;
  }
  // Reached only by a value outside the listed methods; it falls back to the same method as
  // Method() does.
  return window_.MethodThreshold;
}

HalftoneMethod PictureConversion::Method() const {
  for (HalftoneMethod method : Methods) {
    // The cast is needed because MethodBox is not const; the box is only read here.
    if (const_cast<PictureConversion*>(this)->MethodBox(method).Checked()) return method;
  }
  return HalftoneMethod::Threshold;
}

void PictureConversion::MethodClicked(HalftoneMethod clicked) {
  // One method is always chosen: a click on the chosen one keeps it.
  for (HalftoneMethod method : Methods) SetCheckedSilently(MethodBox(method), method == clicked);
  Changed();
}

// The flag says which side leads: true takes the width as typed and fits the height to it, false
// the reverse.
void PictureConversion::SizeTyped(bool width) {
  Edit& typed = width ? window_.WidthMm : window_.HeightMm;
  Edit& other = width ? window_.HeightMm : window_.WidthMm;
  std::optional<long double>& typedMm = width ? widthMm_ : heightMm_;
  std::optional<long double>& otherMm = width ? heightMm_ : widthMm_;
  // A size shown as set from the other one stays exact.
  if (!(typedMm && MmText(*typedMm) == typed.Text())) typedMm = MmOf(typed.Text());
  // Unusable text has already emptied the typed size, which Changed reports; the other side keeps
  // its last value and text.
  if (!window_.KeepAspect.Checked() || !typedMm || *typedMm <= 0) return;
  otherMm = width ? *typedMm * source_.Height / source_.Width : *typedMm * source_.Width / source_.Height;
  SetTextSilently(other, MmText(*otherMm));
}

void PictureConversion::AutoLevelClicked() {
  if (window_.AutoLevel.Checked()) {
    // Must be saved before the next line overwrites the field, or the user's level could not come
    // back when the box is unticked.
    levelChosen_ = window_.Level.Text();
    SetTextSilently(window_.Level, levelUsed_);
  } else {
    SetTextSilently(window_.Level, levelChosen_);
  }
  Changed();
}

void PictureConversion::PreviewShown(const ConversionPreview& preview) {
  // A preview may arrive after the choices have changed, so the box and the method are checked
  // again. A negative level means that there is none to show.
  if (preview.Level < 0 || !window_.AutoLevel.Checked() || Method() != HalftoneMethod::Threshold) return;
  levelUsed_ = std::to_string(preview.Level);
  // Set silently, because the field's change handler would call Changed, which asks for another
  // preview, which would report its level here again.
  SetTextSilently(window_.Level, levelUsed_);
}

const std::string& PictureConversion::LevelChosen() const {
  // With the automatic level on, the field shows the preview's level, so the user's own has to
  // come from the saved text.
  return window_.AutoLevel.Checked() ? levelChosen_ : window_.Level.Text();
}

std::optional<int> PictureConversion::Cell() const { return ScreenCellOf(window_.Cell.Text()); }

std::optional<double> PictureConversion::TypedToolAngle() const { return ToolAngleOf(window_.ToolAngle.Text()); }

bool PictureConversion::GreyDepth() const { return window_.GreyDepth.Checked(); }

double PictureConversion::ToolAngle() const { return TypedToolAngle().value_or(DefaultToolAngle); }

std::optional<RasterChoice> PictureConversion::Choice() const {
  // Relies on Changed having just refreshed sizeProblem_. This check also keeps sizes that
  // RasterSizeFor rejects from reaching the call below, where nothing catches the exception.
  if (!sizeProblem_.empty()) return std::nullopt;
  // Only a field that is in use can block: the tool angle with grey depth, the cell with the
  // clustered method. Changed tests the same conditions to pick its message.
  if (GreyDepth() ? !TypedToolAngle() : Method() == HalftoneMethod::Clustered && !Cell()) return std::nullopt;
  RasterChoice choice;
  choice.Method = Method();
  choice.Screen = {Cell().value_or(DefaultScreenCell), window_.ScreenTurned.Checked() ? 45 : 0};
  choice.AutoLevel = window_.AutoLevel.Checked();
  choice.Level = ThresholdLevelOf(LevelChosen()).value_or(DefaultThresholdLevel);
  const RasterSize size = RasterSizeFor(source_.Width, source_.Height, widthMm_, heightMm_, source_.PitchX,
                                        source_.PitchY);
  choice.Width = size.Width;
  choice.Height = size.Height;
  return choice;
}

// Unlike Choice, this gives a full set even when a field is unusable, putting the default in its
// place. The level is the user's, not the one a preview worked out.
ConversionChoices PictureConversion::Choices() const {
  ConversionChoices choices;
  choices.Method = Method();
  choices.Level = ThresholdLevelOf(LevelChosen()).value_or(DefaultThresholdLevel);
  choices.AutoLevel = window_.AutoLevel.Checked();
  choices.KeepAspect = window_.KeepAspect.Checked();
  choices.Screen = {Cell().value_or(DefaultScreenCell), window_.ScreenTurned.Checked() ? 45 : 0};
  choices.GreyDepth = GreyDepth();
  choices.ToolAngle = ToolAngle();
  return choices;
}

void PictureConversion::Changed() {
  // Depth from the grey takes the picture's levels as they are: no method applies.
  const bool grey = GreyDepth();
  for (HalftoneMethod method : Methods) MethodBox(method).SetEnabled(!grey);
  const bool threshold = !grey && Method() == HalftoneMethod::Threshold;
  window_.AutoLevel.SetEnabled(threshold);
  window_.Level.SetEnabled(threshold && !window_.AutoLevel.Checked());
  const bool clustered = !grey && Method() == HalftoneMethod::Clustered;
  window_.Cell.SetEnabled(clustered);
  window_.ScreenTurned.SetEnabled(clustered);
  window_.ToolAngle.SetEnabled(grey);

  // Cleared on each run and settled before Choice() is called below, which refuses as long as any
  // text stands here.
  sizeProblem_.clear();
  RasterSize size;
  if (!widthMm_ || !heightMm_) {
    sizeProblem_ = Texts.ConversionSizeUnusable;
  } else {
    try {
      size = RasterSizeFor(source_.Width, source_.Height, widthMm_, heightMm_, source_.PitchX, source_.PitchY);
    } catch (const std::invalid_argument&) {
      // Too many columns is named with the limit, as the batch program names it.
      const long double columns = std::round(*widthMm_ / source_.PitchX);
      // At a pitch of 0.1 mm a width of 5000 mm makes 50000 columns, and that count is named if it
      // is over the limit. An infinite count gets the general message, as it is no figure to
      // print.
      sizeProblem_ = columns > MaxPictureWidth && std::isfinite(columns)
                         ? FormatText(Texts.ConversionTooManyColumns, {FormatGeneral(columns), std::to_string(MaxPictureWidth)})
                         : Texts.ConversionSizeUnusable;
    }
  }
  // The size's problem first, then the cell's or the tool angle's, which stop OK as well.
  std::string problem = sizeProblem_;
  if (problem.empty() && grey && !TypedToolAngle()) problem = Texts.ConversionToolAngleUnusable;
  if (problem.empty() && clustered && !Cell()) problem = Texts.ConversionCellUnusable;
  // One caption serves both purposes, so a bad cell or tool angle hides a raster size that is
  // itself usable.
  window_.RasterSize.SetCaption(problem.empty() ? FormatText(Texts.ConversionRasterSize,
                                                              {std::to_string(size.Width), std::to_string(size.Height)})
                                                : problem);
  const std::optional<RasterChoice> choice = Choice();
  window_.Ok.SetEnabled(choice.has_value());
  if (choice) {
    // Captures copies and not this object, so a preview under way keeps the choice it began with
    // while the user goes on editing.
    window_.Preview = [open = source_.Open, choice = *choice, name = source_.Name,
                       grey](std::uint32_t fitWidth, std::uint32_t fitHeight, const std::atomic<bool>& abandoned) {
      ConversionPreview shown;
      try {
        const RasterPreview preview = MakeRasterPreview(open, choice, name, fitWidth, fitHeight, ActualArea,
                                                        ActualArea, abandoned, grey);
        shown.Level = preview.Level;
        shown.Fitted = {preview.FittedWidth, preview.FittedHeight, preview.Fitted};
        shown.Actual = {preview.ActualWidth, preview.ActualHeight, preview.Actual};
        shown.ActualLeft = preview.ActualLeft;
        shown.ActualTop = preview.ActualTop;
      } catch (const std::exception& e) {
        // A failure travels back as text instead of leaving the function as an exception. The
        // level and pictures are filled in only after MakeRasterPreview returns, so they keep
        // their initial values here.
        shown.Failure = e.what();
      }
      return shown;
    };
  } else {
    window_.Preview = nullptr;
  }
  // Runs last, and without a usable choice too, so that its handler finds OK and Preview already
  // up to date.
  RunHandler(window_.OnPreviewChanged);
}

}  // namespace pelk
