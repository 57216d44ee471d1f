/*
 * Turns pelk-gen's arguments into a BatchOptions and builds its --help, both from one table of
 * options. ParseCommandLine looks each name up, and the kind held in the option's Sets decides who
 * takes the value: a lambda of the table, TakeFields, TakeChoice, or a flag for a question. Rules
 * that span several options are checked after the last argument, since options come in any order.
 * A refused option throws OptionError. LanguageChoiceOf reads the two message options on its own,
 * and ApplyCommandLine lays the given fields and boxes over a parameter set.
 */
#include "app/command_line.h"

#include <charconv>

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <variant>

#include "app/batch_texts.h"
#include "halftone/clustered_screen.h"
#include "halftone/halftoning.h"
#include "model/number_text.h"
#include "model/text_encoding.h"

namespace pelk {
namespace {

// The choices of a group of boxes: exactly the chosen one is checked. An on/off option is
// a group of its box and None.
struct Choice {
  const char* Value;
  Box Checks;  // None: the off of an on/off option
};

// What an option sets.
using SetsFields = std::vector<Field>;  // the fields that take its text (--pitch sets both pitches)
using SetsBoxes = std::vector<Choice>;  // a group of boxes, or the one box of an on/off option
// An option of the run itself (its files, its conversion, its order): how its value is taken.
using SetsRun = void (*)(BatchOptions& options, const std::string& name, const std::string& value);
// A question to the program (--help, --version): given without a value, it is answered
// instead of a run.
using Asks = bool BatchOptions::*;

enum class HelpPlace {
  Beside,  // in a column of 26 (one blank after a longer name), the other lines under it
  Below,   // on the lines below the name, indented
};

// An option of pelk-gen: the one place that says how it is parsed and how --help shows it.
struct Option {
  // Without its dashes, which the help and the errors add. It is matched letter for letter, so
  // --Picture is unknown.
  const char* Name;
  std::string Argument;           // what --help shows after the name; empty: a switch, no value
  std::vector<const char*> Help;  // the lines of its help
  HelpPlace Place;
  std::variant<SetsFields, SetsBoxes, SetsRun, Asks> Sets;
};

// Sections shape the help alone. Names must be unique across all of them, since the lookup walks
// the sections in order and returns the first match.
struct OptionSection {
  const char* Title;  // the heading in --help
  std::vector<Option> Options;
};

Option Run(const char* name, const char* argument, std::vector<const char*> help, SetsRun take,
           HelpPlace place = HelpPlace::Beside) {
  // A null argument marks a switch and becomes an empty text, as a std::string cannot be built
  // from null. SetsRun is a plain function pointer, so the lambdas of the table cannot capture;
  // they get all they need as parameters.
  return {name, argument ? argument : "", std::move(help), place, take};
}

Option FieldOption(const char* name, SetsFields fields, const char* help) {
  return {name, "VALUE", {help}, HelpPlace::Beside, std::move(fields)};
}

// Its argument is its choices: "on|off".
Option Group(const char* name, SetsBoxes choices, const char* help) {
  std::string values;
  // The bar goes before each value but the first: black and white give "black|white". The parser
  // uses the same choices, so help and parser agree.
  for (const Choice& choice : choices) values += std::string(values.empty() ? "" : "|") + choice.Value;
  return {name, values, {help}, HelpPlace::Below, std::move(choices)};
}

Option Question(const char* name, Asks answer, const char* help) {
  return {name, "", {help}, HelpPlace::Beside, answer};
}

// Returns a reference to one of the batch constants, not a copy: OptionArgument keeps its address,
// and the error may be worded long after this call.
const BatchText& RuleText(FieldRule rule) {
  switch (rule) {
    case FieldRule::Digits: return batch::OnlyDigits;
    case FieldRule::SignedDecimal: return batch::OnlySignedDecimal;
    default: return batch::OnlyDecimal;
  }
}

// A drawing smaller than this has no room for its scale; a larger one would take more
// than a gigabyte of pixels.
constexpr int MinPreviewSize = 16;
constexpr int MaxPreviewSize = 16384;

// The number a text of an option is, or -1 when it is none.
long double NumberOrMinusOne(const std::string& text) {
  // -1 lies outside each range the callers accept (above 0, at least 0, 1 to 179), so a text that
  // is no number ends in the same error as a number out of range.
  try {
    return ParseNumber(text);
  } catch (const std::exception&) {
    return -1;
  }
}

// A size in millimetres of --width-mm and --height-mm.
long double SizeInMm(const std::string& name, const std::string& text) {
  const long double mm = NumberOrMinusOne(text);
  // Written as "not above 0" rather than "0 or less" so that a NaN, for which both comparisons are
  // false, is refused as well.
  if (!(mm > 0)) throw OptionError(batch::NotSize, {"--" + name, text});
  return mm;
}

// Built at the first call and kept until the program ends, so the pointers OptionNamed returns
// stay valid. The order here is the order in --help. Some lambdas store a value before they check
// it; that does no harm, because the throw discards the half-filled options. Defaults and ranges
// in the help lines are plain words and must be changed together with the values they describe.
const std::vector<OptionSection>& OptionTable() {
  static const std::vector<OptionSection> sections = {
      {"Files:",
       {
           Run("picture", "FILE", {"the picture: BMP, PNG, JPEG, GIF, TIFF, WebP, PBM/PGM/PPM/PAM"},
               [](BatchOptions& o, const std::string&, const std::string& v) { o.PicturePath = v; }),
           Run("post-processor", "FILE", {"the post-processor that describes the program dialect"},
               [](BatchOptions& o, const std::string&, const std::string& v) { o.PostProcessorPath = v; }),
           Run("settings", "FILE", {"a settings file saved by the window (default: its defaults)"},
               [](BatchOptions& o, const std::string&, const std::string& v) { o.SettingsPath = v; }),
           Run("output", "NAME", {"the program's name (default: the picture's path without its", "extension)"},
               [](BatchOptions& o, const std::string&, const std::string& v) { o.OutputName = v; }),
           Run("write-settings", "FILE", {"also save the parameters used as a settings file"},
               [](BatchOptions& o, const std::string&, const std::string& v) { o.WriteSettingsPath = v; }),
           Run("strict", nullptr, {"make the warnings about values errors: no program is written"},
               [](BatchOptions& o, const std::string&, const std::string&) { o.Strict = true; }),
           Run("language", "FILE",
               {"the messages from a language file of the window", "(examples/LangFile.txt: English; default: Hungarian)"},
               [](BatchOptions& o, const std::string&, const std::string& v) { o.LanguagePath = v; }),
           Run("messages", "text|c",
               {"pelk-gen's own lines (its results, warnings and option",
                "errors) from the language texts (text, the default), or", "the fixed English lines for scripts (c)"},
               [](BatchOptions& o, const std::string&, const std::string& v) {
                 const std::string messages = AsciiLowerCase(v);
                 if (messages != "text" && messages != "c") throw OptionError(batch::NotMessages, {"--messages", messages});
                 o.Messages = messages == "c" ? BatchMessages::C : BatchMessages::Texts;
               }),
           Run("moves", "FILE.csv", {"also write the list of the moves:", "index,kind,x,y,x_end,time_s,z"},
               [](BatchOptions& o, const std::string&, const std::string& v) { o.MovesPath = v; }),
           Run("preview", "FILE", {"also draw the job: FILE.svg (up to 200000 moves) or FILE.png"},
               [](BatchOptions& o, const std::string&, const std::string& v) {
                 o.PreviewPath = v;
                 // The last four characters, or the whole path when it is shorter: without the
                 // min, a path of three characters would wrap the start round to a huge position
                 // and substr would throw. "job.PNG" gives ".png" and passes.
                 const std::string ending = AsciiLowerCase(o.PreviewPath.substr(o.PreviewPath.size() - std::min<std::size_t>(4, o.PreviewPath.size())));
                 if (ending != ".svg" && ending != ".png") {
                   throw OptionError(batch::NotPreviewFile, {"--preview", o.PreviewPath});
                 }
               }),
           Run("preview-size", "PIXELS", {"the longer side of the PNG drawing (default 2000)"},
               [](BatchOptions& o, const std::string&, const std::string& text) {
                 int size = 0;
                 const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
                 // from_chars stops at the first character that does not fit, so its end is
                 // compared with the end of the text: "2000px" reads as 2000 but stops at the p
                 // and is refused. An empty text sets the error. Both bounds are allowed: 16 and
                 // 16384 pass, 15 does not.
                 if (error != std::errc() || end != text.data() + text.size() || size < MinPreviewSize || size > MaxPreviewSize) {
                   throw OptionError(batch::NotPreviewSize,
                                     {"--preview-size", text, std::to_string(MinPreviewSize), std::to_string(MaxPreviewSize)});
                 }
                 o.PreviewSize = size;
               }),
           Run("order", "rows|shortest",
               {"the order of the moves: row by row (default), or the order",
                "of least travel the optimiser finds, kept only when shorter"},
               [](BatchOptions& o, const std::string&, const std::string& v) {
                 const std::string order = AsciiLowerCase(v);
                 if (order != "rows" && order != "shortest") {
                   throw OptionError(batch::NotOrder, {"--order", order});
                 }
                 o.ShortestOrder = order == "shortest";
               }),
           Run("order-budget", "SECONDS",
               {"the optimiser's budget (default 2): a count of work steps,",
                "the same on every machine, and at most about that many", "seconds for the whole search"},
               [](BatchOptions& o, const std::string&, const std::string& text) {
                 double seconds = 0;
                 const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
                 // The whole text must be used up, as for --preview-size. from_chars also reads
                 // "inf" and "nan" into a double; the negated range refuses both. 3600 itself
                 // passes, 0 does not.
                 if (error != std::errc() || end != text.data() + text.size() || !(seconds > 0 && seconds <= 3600)) {
                   throw OptionError(batch::NotBudget, {"--order-budget", text});
                 }
                 o.OrderBudgetSeconds = seconds;
               }),
           Run("save-raster", "FILE.bmp", {"also save the raster that is machined as a one-bit BMP"},
               [](BatchOptions& o, const std::string&, const std::string& v) { o.SaveRasterPath = v; }),
       }},
      {"Depth of the dots:",
       {
           Run("dot-depth", "field|grey",
               {"every dot to the Z drilling depth (default), or each",
                "point of darkness c = (255 - grey) / 255 a dot plunged to", "depth x sqrt(c), for a V tool (points only)"},
               [](BatchOptions& o, const std::string&, const std::string& v) {
                 const std::string mode = AsciiLowerCase(v);
                 if (mode != "field" && mode != "grey") throw OptionError(batch::NotOneOf, {"--dot-depth", mode, "field, grey"});
                 o.GreyDepth = mode == "grey";
               }),
           Run("min-depth", "MM", {"with grey: leave out dots shallower than MM (default 0)"},
               [](BatchOptions& o, const std::string&, const std::string& text) {
                 const long double number = NumberOrMinusOne(text);
                 if (!(number >= 0)) throw OptionError(batch::NotMinDepth, {"--min-depth", text});
                 o.MinDepth = number;
               }),
           Run("tool-angle", "DEG",
               {"the V tool's included angle, 1 to 179 (default 90): the", "drawings show each dot at 2 x depth x tan(DEG / 2)"},
               [](BatchOptions& o, const std::string&, const std::string& text) {
                 const long double number = NumberOrMinusOne(text);
                 // By the formula in the help, a dot 1 deep is drawn 2 wide at 90 degrees, as
                 // tan(45) is 1. Towards 180 the width grows without bound, and the range ends
                 // before that.
                 if (!(number >= 1 && number <= 179)) throw OptionError(batch::NotToolAngle, {"--tool-angle", text});
                 o.ToolAngle = static_cast<double>(number);
               }),
       }},
      {"Conversion to the raster:",
       {
           Run("halftone", "threshold|ordered|floyd-steinberg|atkinson|clustered",
               {"how grey levels become machined and unmachined pixels (default threshold)"},
               [](BatchOptions& o, const std::string&, const std::string& v) {
                 o.Halftone = AsciiLowerCase(v);
                 // The method is kept as its lower-case name. The names in the --help argument
                 // above and in the error below are written by hand, so a new method has to be
                 // added to both.
                 if (!HalftoneMethodNamed(*o.Halftone)) {
                   throw OptionError(batch::NotOneOf,
                                     {"--halftone", *o.Halftone, "threshold, ordered, floyd-steinberg, atkinson, clustered"});
                 }
               }, HelpPlace::Below),
           Run("cell", "POINTS", {"the clustered screen's cell: 4 to 32 points (default 6)"},
               [](BatchOptions& o, const std::string&, const std::string& text) {
                 o.Cell = ScreenCellOf(text);
                 // An empty result means the text was refused. The bounds in the error come from
                 // the constants, while the help line spells out 4 to 32 itself.
                 if (!o.Cell) {
                   throw OptionError(batch::NotCell,
                                     {"--cell", text, std::to_string(MinScreenCell), std::to_string(MaxScreenCell)});
                 }
               }),
           Run("screen-angle", "0|45", {"the clustered screen's angle in degrees (default 45)"},
               [](BatchOptions& o, const std::string&, const std::string& text) {
                 o.ScreenAngle = ScreenAngleOf(text);
                 if (!o.ScreenAngle) throw OptionError(batch::NotOneOf, {"--screen-angle", text, "0, 45"});
               }),
           Run("threshold", "LEVEL|auto",
               {"a pixel darker than LEVEL (0 to 255) is black (default 128;", "auto: Otsu's level of the picture)"},
               [](BatchOptions& o, const std::string&, const std::string& v) {
                 o.Threshold = AsciiLowerCase(v);
                 // The word auto is tested first, as it is no level. A level is checked here but
                 // kept as text.
                 if (*o.Threshold != "auto" && !ThresholdLevelOf(*o.Threshold)) {
                   throw OptionError(batch::NotThreshold, {"--threshold", *o.Threshold});
                 }
               }),
           Run("width-mm", "MM", {"scale the picture to round(MM / X pitch) columns"},
               [](BatchOptions& o, const std::string& name, const std::string& v) { o.WidthMm = SizeInMm(name, v); }),
           Run("height-mm", "MM",
               {"scale the picture to round(MM / Y pitch) rows; with only one", "of the two, the other keeps the picture's aspect"},
               [](BatchOptions& o, const std::string& name, const std::string& v) { o.HeightMm = SizeInMm(name, v); }),
       }},
      {"Parameters (override the settings file):",
       {
           FieldOption("tool", {Field::Tool}, "tool number (default 1)"),
           FieldOption("spindle-speed", {Field::Spindle}, "spindle speed (default 8000)"),
           FieldOption("feed-xy", {Field::FeedXY}, "XY feed rate (default 200)"),
           FieldOption("feed-z", {Field::FeedZ}, "Z feed rate (default 600)"),
           FieldOption("pitch", {Field::PitchX, Field::PitchY},
               "X and Y raster pitch: distance of neighbouring pixels (default 0.5)"),
           FieldOption("pitch-x", {Field::PitchX}, "X raster pitch only"),
           FieldOption("pitch-y", {Field::PitchY}, "Y raster pitch only"),
           FieldOption("row-repeat-offset", {Field::RowRepeat}, "Y offset of the second pass of every row (default 0)"),
           FieldOption("shift", {Field::Shift}, "length added to the end of greater X of every move (default 0)"),
           FieldOption("safe-z", {Field::SafeZ}, "Z safety level (default 2)"),
           FieldOption("depth-z", {Field::DepthZ}, "Z drilling depth (default -1)"),
           FieldOption("dwell-time", {Field::Dwell}, "Z dwell time (default 0.1)"),
           FieldOption("home-x", {Field::HomeX}, "X home position (default 0)"),
           FieldOption("home-y", {Field::HomeY}, "Y home position (default 0)"),
           FieldOption("home-z", {Field::HomeZ}, "Z home position (default 20)"),
           FieldOption("free-text-1", {Field::Cs1}, "free text 1 for the post-processor, [cs1] (default empty)"),
           FieldOption("free-text-2", {Field::Cs2}, "free text 2, [cs2]"),
           FieldOption("free-text-3", {Field::Cs3}, "free text 3, [cs3]"),
           FieldOption("accel-x", {Field::AccelX}, "X acceleration (default 200)"),
           FieldOption("accel-y", {Field::AccelY}, "Y acceleration, kept with the settings (default 200)"),
           FieldOption("accel-z", {Field::AccelZ}, "Z acceleration (default 200)"),
           FieldOption("rapid-x", {Field::RapidX}, "X rapid speed, kept with the settings (default 5000)"),
           FieldOption("rapid-y", {Field::RapidY}, "Y rapid speed, kept with the settings (default 5000)"),
           FieldOption("rapid-z", {Field::RapidZ}, "Z rapid speed, kept with the settings (default 3000)"),
           FieldOption("time-factor-xy", {Field::TimeFactorXY}, "multiplier of the time of XY moves (default 1)"),
           FieldOption("time-factor-z", {Field::TimeFactorZ}, "multiplier of the time of Z moves (default 1)"),
           Group("zero-point",
               {{"lower-left", Box::ZeroLowerLeft},
                {"lower-right", Box::ZeroLowerRight},
                {"upper-right", Box::ZeroUpperRight},
                {"upper-left", Box::ZeroUpperLeft},
                {"centre", Box::ZeroCentre}},
               "where the program's zero point lies on the picture (default lower-left)"),
           Group("direction",
               {{"left-to-right", Box::LeftToRight}, {"alternating", Box::Alternating}, {"right-to-left", Box::RightToLeft}},
               "direction in which the rows are machined (default left-to-right)"),
           Group("machine", {{"black", Box::MachineBlack}, {"white", Box::MachineWhite}},
               "colour of the pixels that are machined (default black)"),
           Group("join", {{"yes", Box::JoinAdjacent}, {"no", Box::SinglePoints}},
               "join neighbouring points of a row into one stroke (default yes)"),
           Group("spindle", {{"M03", Box::SpindleM3}, {"M04", Box::SpindleM4}, {"M05", Box::SpindleM5}},
               "spindle function, [m34] gets its digit (default M03)"),
           Group("coolant", {{"M07", Box::CoolantM7}, {"M08", Box::CoolantM8}, {"M09", Box::CoolantM9}},
               "coolant function, [m78] gets its digit (default M09)"),
           Group("row-repeat", {{"on", Box::RowRepeat}, {"off", Box::None}}, "machine every row a second time (default off)"),
           Group("apply-shift", {{"on", Box::Shift}, {"off", Box::None}}, "apply the shift (default off)"),
           Group("dwell", {{"on", Box::Dwell}, {"off", Box::None}}, "dwell at the bottom of every plunge (default off)"),
           Question("help", &BatchOptions::Help, "show this text"),
           Question("version", &BatchOptions::Version, "show the version"),
       }},
  };
  return sections;
}

const Option* OptionNamed(const std::string& name) {
  for (const OptionSection& section : OptionTable()) {
    for (const Option& option : section.Options) {
      if (name == option.Name) return &option;
    }
  }
  return nullptr;
}

// The help of an option: its name and argument, its help beside them or below them.
std::string OptionHelp(const Option& option) {
  constexpr std::size_t Column = 26;
  std::string left = std::string("  --") + option.Name + (option.Argument.empty() ? "" : " " + option.Argument);
  std::string text;
  if (option.Place == HelpPlace::Below) {
    text = left + "\n";
    for (const char* line : option.Help) text += std::string("      ") + line + "\n";
    return text;
  }
  // The column grows for a long name so that the help never touches it. With its leading blanks
  // "--tool VALUE" is 14 long and is padded to 26; "--row-repeat-offset VALUE" is 27 long and
  // becomes 28.
  left.resize(std::max(left.size() + 1, Column), ' ');
  for (const char* line : option.Help) {
    text += left + line + "\n";
    // From the second line on, as many blanks stand in place of the name, so the lines stay
    // aligned even where the column has grown.
    left.assign(left.size(), ' ');
  }
  return text;
}

// Sets the fields of a field option to its text, as the window's fields would take it.
void TakeFields(BatchOptions& result, const std::string& name, const SetsFields& fields, const std::string& value) {
  // Field texts are Windows-1250 like everything the window holds.
  const std::string text = Cp1250FromUtf8(value);
  // --pitch passes here twice, for X and for Y, and each field is checked by its own rule. A later
  // option overwrites an earlier one: "--pitch 0.5 --pitch-x 1" leaves X at 1 and Y at 0.5, while
  // the other order leaves both at 0.5.
  for (const Field field : fields) {
    const int edit = static_cast<int>(field);
    const FieldRule rule = FieldRuleOf(edit);
    for (char c : text) {
      // The rule sees one character at a time, not the text as a number. In Windows-1250 a
      // character is one byte, which lets the loop go by char; the error takes UTF-8, so the text
      // is converted back for it.
      if (!CharacterAllowed(rule, c)) {
        throw OptionError(batch::Refused, {"--" + name, Utf8FromCp1250(text), RuleText(rule)});
      }
    }
    // An empty text passes the loop above without a single test, so it is checked apart. Where the
    // field may be empty, the empty text is stored like any other.
    if (text.empty() && FieldNeverEmpty(edit)) throw OptionError(batch::CannotBeEmpty, {"--" + name});
    result.Edits[edit] = text;
  }
}

// Checks the chosen box of a group and unchecks the others; an on/off option sets its box.
void TakeChoice(BatchOptions& result, const std::string& name, const SetsBoxes& choices, const std::string& chosen) {
  const Choice* match = nullptr;
  for (const Choice& choice : choices) {
    if (AsciiLowerCase(chosen) == AsciiLowerCase(choice.Value)) match = &choice;
  }
  if (!match) {
    std::string allowed;
    for (const Choice& choice : choices) allowed += std::string(allowed.empty() ? "" : ", ") + choice.Value;
    throw OptionError(batch::NotOneOf, {"--" + name, chosen, allowed});
  }
  // Two choices alone do not make an on/off option: machine has two as well, with a box for each.
  // The off has to stand second in the table to be recognised.
  const bool onOff = choices.size() == 2 && choices[1].Checks == Box::None;
  if (onOff) {
    // For "--dwell off" the match is the None choice, so the Dwell box is stored as false; None
    // itself is not stored.
    result.Boxes[static_cast<int>(choices[0].Checks)] = match->Checks != Box::None;
  } else {
    // The whole group is written, not just the chosen box: "--machine white" stores black as false
    // and white as true. Otherwise a black box checked in the parameters would stay checked beside
    // white after ApplyCommandLine.
    for (const Choice& choice : choices) result.Boxes[static_cast<int>(choice.Checks)] = &choice == match;
  }
}

}  // namespace

bool PreviewIsSvg(const std::string& path) {
  // The length is tested first, because size() - 4 would wrap round for a shorter path. For a path
  // that --preview accepted, false means PNG, since the parser lets through these two endings
  // alone.
  return path.size() >= 4 && AsciiLowerCase(path.substr(path.size() - 4)) == ".svg";
}

// Reading starts at index 0, so the list must not begin with the program's own name, which would
// be taken for an argument. The first refused argument ends the parse with an OptionError, and the
// ones after it are not looked at.
BatchOptions ParseCommandLine(const std::vector<std::string>& arguments) {
  BatchOptions result;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    // -h is translated just where an option is expected; a value is read straight from the list
    // further down and stays as typed.
    std::string name = arguments[i] == "-h" ? "--help" : arguments[i];
    std::optional<std::string> value;
    if (name.rfind("--", 0) != 0) throw OptionError(batch::UnexpectedArgument, {name});
    name = name.substr(2);
    // The first equals sign splits, so "--free-text-1=a=b" gives the value "a=b". "--output="
    // gives an empty value, which is not the same as none: the next argument is then not taken.
    if (const std::size_t equals = name.find('='); equals != std::string::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    const Option* option = OptionNamed(name);
    // A question is only asked by its name alone.
    if (!option || (value && std::holds_alternative<Asks>(option->Sets))) {
      throw OptionError(batch::UnknownOption, {"--" + name});
    }
    // This has to come before the test for switches: a question has an empty Argument too, and
    // std::get<SetsRun> would throw for it. The loop goes on afterwards, so a wrong argument after
    // --help is still reported.
    if (const Asks* asks = std::get_if<Asks>(&option->Sets)) {
      result.*(*asks) = true;
      continue;
    }
    if (option->Argument.empty()) {
      if (value) throw OptionError(batch::TakesNoValue, {"--" + name});
      std::get<SetsRun>(option->Sets)(result, name, "");
      continue;
    }
    if (!value) {
      if (i + 1 >= arguments.size()) throw OptionError(batch::NeedsValue, {"--" + name});
      // The next argument is taken whatever it looks like, which lets negative numbers through:
      // "--depth-z -1" gives "-1". Moving i on keeps the loop from reading the value again as an
      // option.
      value = arguments[++i];
    }
    if (const SetsFields* fields = std::get_if<SetsFields>(&option->Sets)) {
      TakeFields(result, name, *fields, *value);
    } else if (const SetsBoxes* choices = std::get_if<SetsBoxes>(&option->Sets)) {
      TakeChoice(result, name, *choices, *value);
    } else {
      std::get<SetsRun>(option->Sets)(result, name, *value);
    }
  }
  // A question is answered without a run, so "--help" alone must pass although no picture or
  // post-processor is named.
  if (!result.Help && !result.Version) {
    const int join = static_cast<int>(Box::JoinAdjacent);
    // The box has an entry only when --join was given, and at() would throw without one, hence
    // count() first. "--join no" stores false and passes.
    if (result.GreyDepth && result.Boxes.count(join) && result.Boxes.at(join)) {
      throw OptionError(batch::JoinWithGreyDepth, {});
    }
    // An empty path counts as none, so "--picture=" is reported as missing as well.
    if (result.PicturePath.empty()) throw OptionError(batch::Missing, {"--picture"});
    if (result.PostProcessorPath.empty()) throw OptionError(batch::Missing, {"--post-processor"});
  }
  return result;
}

// Gives an answer even for arguments that ParseCommandLine refuses: other options are passed over,
// and an unknown value of --messages leaves the choice as it was. The wording of an error can so
// be settled before the parse that throws it. When an option is repeated, the last usable value
// counts.
LanguageChoice LanguageChoiceOf(const std::vector<std::string>& arguments) {
  LanguageChoice choice;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    for (const std::string name : {"--language", "--messages"}) {
      std::optional<std::string> value;
      if (arguments[i] == name && i + 1 < arguments.size()) {
        value = arguments[++i];
      } else if (arguments[i].rfind(name + "=", 0) == 0) {
        value = arguments[i].substr(name.size() + 1);
      }
      if (!value) continue;
      if (name == "--language") choice.LanguagePath = *value;
      if (name == "--messages" && AsciiLowerCase(*value) == "c") choice.Messages = BatchMessages::C;
      if (name == "--messages" && AsciiLowerCase(*value) == "text") choice.Messages = BatchMessages::Texts;
      // i may now stand on the value, so the second name must not be tried. Without this,
      // "--language --messages c" would take "--messages" as the path and then read it again as an
      // option.
      break;
    }
  }
  return choice;
}

// Options that were not given have no entry, so the other parameters keep their values. Settings
// have to be in the set before this call; loaded afterwards, they would overwrite the options.
void ApplyCommandLine(const BatchOptions& options, ParameterSet& parameters) {
  for (const auto& [edit, text] : options.Edits) parameters.Edits[edit] = text;
  for (const auto& [box, state] : options.Boxes) parameters.Boxes[box] = state;
}

std::string OptionOfEdit(int edit) {
  for (const OptionSection& section : OptionTable()) {
    for (const Option& option : section.Options) {
      const SetsFields* fields = std::get_if<SetsFields>(&option.Sets);
      // The whole list is compared, so the X pitch finds pitch-x and not pitch, whose list holds
      // two fields.
      if (fields && *fields == SetsFields{static_cast<Field>(edit)}) return option.Name;
    }
  }
  // A field that no option sets by itself still gets a name, made of its number: 99 gives
  // "Edit99".
  return "Edit" + std::to_string(edit);
}

std::string UsageText() {
  std::string text =
      "Usage: pelk-gen --picture PICTURE --post-processor DIALECT.pkp [--settings JOB.init]\n"
      "                [--output NAME] [conversion options] [parameter options]\n"
      "\n"
      "Turns a picture into a machine program: every machined pixel becomes a point,\n"
      "neighbouring points of a row can be joined into strokes. A picture that is not a\n"
      "one-bit BMP is first turned into a one-bit raster (threshold 128 unless chosen\n"
      "otherwise); a one-bit BMP keeps its pixels unless a size in mm is given. The program is\n"
      "written to NAME followed by the post-processor's extension (not added twice); a\n"
      "program of that name is replaced without a question. The last line printed is the\n"
      "estimated machining time as days:hours:minutes:seconds.\n"
      "\n"
      "Values no controller takes (a pitch or feed not above zero, a depth not below the\n"
      "safety level, a coordinate the post-processor's formats can only write with an\n"
      "exponent) are reported with one warning line each, and the program is written all\n"
      "the same unless --strict is given.\n";
  // From here on the help comes from the table. The text above is fixed and has to be edited by
  // hand when the behaviour it tells of changes.
  for (const OptionSection& section : OptionTable()) {
    text += std::string("\n") + section.Title + "\n";
    for (const Option& option : section.Options) text += OptionHelp(option);
  }
  return text;
}

}  // namespace pelk
