#pragma once
// The plain parameter set behind the main window: one text for each of the 25 fields
// (Edit1 to Edit25) and one state for each check box (CheckBox1 to CheckBox24).

#include <array>
#include <cstddef>
#include <string>

#include "model/job_model.h"

namespace pelk {

constexpr int EditCount = 25;
constexpr int CheckBoxCount = 24;

/// The fields by what they hold; the value is the number of the field (Edit k) under which
/// the settings files store its text.
enum class Field : int {
  Tool = 1, RapidX, Spindle, FeedXY, RapidY, FeedZ, RowRepeat, Shift, PitchX, PitchY, SafeZ, RapidZ, DepthZ,
  HomeX, HomeY, HomeZ, Cs1, Cs2, Cs3, Dwell, AccelX, AccelY, AccelZ, TimeFactorXY, TimeFactorZ
};

/// The boxes by what they choose; the value is the number of the box (CheckBox k) under
/// which the settings files store its state. There is no box 20; None is no box.
enum class Box : int {
  None = 0,
  ZeroLowerLeft = 1, ZeroLowerRight, ZeroUpperRight, ZeroUpperLeft, ZeroCentre,
  Alternating = 6, LeftToRight, RightToLeft,
  MachineWhite = 9, MachineBlack,
  JoinAdjacent = 11, SinglePoints,
  SpindleM3 = 13, SpindleM4, SpindleM5,
  CoolantM7 = 16, CoolantM8, CoolantM9,
  StretchPreview = 19,
  RowRepeat = 21, Shift, ShowHints, Dwell
};

struct ParameterSet {
  std::array<std::string, EditCount + 1> Edits;  // Edits[k] is the text of Edit k; [0] unused
  std::array<bool, CheckBoxCount + 1> Boxes{};   // Boxes[k] is the state of CheckBox k; [0] unused

  std::string& operator[](Field field) { return Edits[static_cast<std::size_t>(field)]; }
  const std::string& operator[](Field field) const { return Edits[static_cast<std::size_t>(field)]; }
  bool& operator[](Box box) { return Boxes[static_cast<std::size_t>(box)]; }
  bool operator[](Box box) const { return Boxes[static_cast<std::size_t>(box)]; }
};

/// The characters a field takes (tested on the last character of a changed text).
enum class FieldRule { Digits, Decimal, SignedDecimal, AnyText };

/// One field of the window (Edit k), described once for the parameter set, the job
/// setup, the field checks and the settings commands.
struct FieldDescription {
  std::string ParameterTexts::*Parameter;  // the parameter text it feeds
  FieldRule Rule;                          // the characters it takes
  bool MayBeEmpty;                         // false: an emptied field gets "0"
  bool KeptWhole;                          // its parameter text is not cut to 39 characters
  int Variable;                            // the job variable a run fills with its text; 0: none
  bool CopiedByRun;                        // a run copies its text to its parameter text
  const char* Default;                     // the window's default text
};

/// The description of Edit `edit` (1 to EditCount).
const FieldDescription& FieldOf(int edit);

/// The window's defaults.
ParameterSet DefaultParameters();

/// The parameter text that a field feeds, or nullptr for a field without one.
std::string ParameterTexts::*ParameterTextOfEdit(int edit);

/// Sets the parameter text of a field in `texts` from its text: cut to 39 characters, the
/// two pitches whole. Returns the text that was stored.
const std::string& SetParameterTextOfEdit(ParameterTexts& texts, int edit, const std::string& text);

FieldRule FieldRuleOf(int edit);
bool CharacterAllowed(FieldRule rule, char c);
/// Fields that get "0" when they are emptied.
bool FieldNeverEmpty(int edit);

}  // namespace pelk
