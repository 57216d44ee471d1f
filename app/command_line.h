#pragma once
// The batch program's command line: files, and every parameter of the window by name.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/batch_texts.h"
#include "model/parameter_set.h"

namespace pelk {

struct BatchOptions {
  std::string PicturePath;
  std::string PostProcessorPath;
  std::string SettingsPath;            // empty: the window's defaults
  std::string OutputName;              // empty: the picture's path without its extension
  std::string WriteSettingsPath;       // empty: no settings file written
  // The conversion of a picture to its raster; a one-bit BMP without a size keeps its pixels.
  std::optional<std::string> Halftone;        // a method name of HalftoneMethodNamed
  std::optional<std::string> Threshold;       // "auto" or a level of 0 to 255
  std::optional<int> Cell;                    // of the clustered screen, points
  std::optional<int> ScreenAngle;             // of the clustered screen, 0 or 45
  std::optional<long double> WidthMm;
  std::optional<long double> HeightMm;
  std::string SaveRasterPath;                 // empty: the raster is not kept
  bool GreyDepth = false;                     // --dot-depth grey: each dot's depth from the grey
  long double MinDepth = 0;                   // --min-depth: shallower dots are left out
  double ToolAngle = 90;                      // --tool-angle: the V tool's included angle, degrees
  std::string LanguagePath;            // empty: the built-in (Hungarian) messages
  BatchMessages Messages = BatchMessages::Texts;  // --messages: pelk-gen's own lines
  std::map<int, std::string> Edits;    // field number -> text given on the command line
  std::map<int, bool> Boxes;           // check box number -> state given on the command line
  std::string MovesPath;               // empty: no move list written
  std::string PreviewPath;             // empty: no drawing; else ending in .svg or .png
  int PreviewSize = 2000;              // the longer side of a PNG drawing, pixels
  bool Strict = false;                 // warnings about the values are errors
  bool ShortestOrder = false;          // --order shortest: the moves in the order of least travel
  double OrderBudgetSeconds = 2;       // --order-budget
  bool Help = false;
  bool Version = false;
};

/// Parses the arguments (without the program name). Throws OptionError with a one-line
/// message for an unknown option, a missing value or a value a field refuses.
BatchOptions ParseCommandLine(const std::vector<std::string>& arguments);

/// --language and --messages, looked for on their own, so that an error of the other
/// options can be said in the language asked for.
struct LanguageChoice {
  std::string LanguagePath;
  BatchMessages Messages = BatchMessages::Texts;
};
LanguageChoice LanguageChoiceOf(const std::vector<std::string>& arguments);

/// Applies the fields and boxes given on the command line over a parameter set.
void ApplyCommandLine(const BatchOptions& options, ParameterSet& parameters);

/// The option that sets a field ("pitch-x" for Edit9), without its dashes; "Edit" and the
/// number for a field no option sets alone.
std::string OptionOfEdit(int edit);

/// Whether a drawing's file is an SVG (else a PNG), by its ending.
bool PreviewIsSvg(const std::string& path);

/// The text of --help.
std::string UsageText();

}  // namespace pelk
