#include "model/parameter_set.h"

namespace pelk {

namespace {

using P = ParameterTexts;
constexpr FieldRule Digits = FieldRule::Digits, Decimal = FieldRule::Decimal, Signed = FieldRule::SignedDecimal,
                    Any = FieldRule::AnyText;
constexpr bool Empty = true, NeverEmpty = false;  // may the field be left empty
constexpr bool Whole = true, Cut = false;         // is its parameter text kept whole
constexpr bool Copied = true, Left = false;       // does a run copy its text to its parameter text

// Fields[k] describes Edit k. A run leaves the parameter texts of the tool, the spindle
// speed, home X and Y and the free texts to the settings commands.
const FieldDescription Fields[EditCount + 1] = {
    {nullptr, Decimal, Empty, Cut, 0, Left, ""},  // no field
    /* 1 */ {&P::ToolText, Digits, Empty, Cut, Slot::Tnum, Left, "1"},
    /* 2 */ {&P::RapidXText, Decimal, NeverEmpty, Cut, 0, Copied, "5000"},
    /* 3 */ {&P::SpindleText, Digits, Empty, Cut, Slot::Sp, Left, "8000"},
    /* 4 */ {&P::FeedXYText, Decimal, Empty, Cut, Slot::F, Copied, "200"},
    /* 5 */ {&P::RapidYText, Decimal, NeverEmpty, Cut, 0, Copied, "5000"},
    /* 6 */ {&P::FeedZText, Decimal, Empty, Cut, Slot::Fz, Copied, "600"},
    /* 7 */ {&P::RowRepeatText, Decimal, Empty, Cut, 0, Copied, "0"},
    /* 8 */ {&P::ShiftText, Decimal, Empty, Cut, 0, Copied, "0"},
    /* 9 */ {&P::PitchXText, Decimal, NeverEmpty, Whole, 0, Copied, "0.5"},
    /* 10 */ {&P::PitchYText, Decimal, NeverEmpty, Whole, 0, Copied, "0.5"},
    /* 11 */ {&P::SafeZText, Signed, Empty, Cut, Slot::Za, Copied, "2"},
    /* 12 */ {&P::RapidZText, Decimal, NeverEmpty, Cut, 0, Copied, "3000"},
    /* 13 */ {&P::DepthZText, Signed, Empty, Cut, Slot::Zd, Copied, "-1"},
    /* 14 */ {&P::HomeXText, Signed, Empty, Cut, Slot::Xh, Left, "0"},
    /* 15 */ {&P::HomeYText, Signed, Empty, Cut, Slot::Yh, Left, "0"},
    /* 16 */ {&P::HomeZText, Signed, Empty, Cut, Slot::Zh, Copied, "20"},
    /* 17 */ {&P::Cs1Text, Any, Empty, Cut, Slot::Cs1, Left, ""},
    /* 18 */ {&P::Cs2Text, Any, Empty, Cut, Slot::Cs2, Left, ""},
    /* 19 */ {&P::Cs3Text, Any, Empty, Cut, Slot::Cs3, Left, ""},
    /* 20 */ {&P::DwellText, Decimal, Empty, Cut, Slot::Zt, Copied, "0.1"},
    /* 21 */ {&P::AccelXText, Decimal, NeverEmpty, Cut, 0, Copied, "200"},
    /* 22 */ {&P::AccelYText, Decimal, NeverEmpty, Cut, 0, Copied, "200"},
    /* 23 */ {&P::AccelZText, Decimal, NeverEmpty, Cut, 0, Copied, "200"},
    /* 24 */ {&P::TimeFactorXYText, Decimal, Empty, Cut, 0, Copied, "1"},
    /* 25 */ {&P::TimeFactorZText, Decimal, Empty, Cut, 0, Copied, "1"},
};

}  // namespace

const FieldDescription& FieldOf(int edit) { return Fields[edit >= 1 && edit <= EditCount ? edit : 0]; }

ParameterSet DefaultParameters() {
  ParameterSet p;
  for (int k = 1; k <= EditCount; ++k) p.Edits[k] = Fields[k].Default;
  for (int box : {1, 7, 10, 11, 13, 18, 23}) p.Boxes[box] = true;
  return p;
}

std::string ParameterTexts::*ParameterTextOfEdit(int edit) { return FieldOf(edit).Parameter; }

const std::string& SetParameterTextOfEdit(ParameterTexts& texts, int edit, const std::string& text) {
  const FieldDescription& field = FieldOf(edit);
  std::string& target = texts.*field.Parameter;
  target = field.KeptWhole ? text : CutText(text, ParameterTextLimit);
  return target;
}

FieldRule FieldRuleOf(int edit) { return FieldOf(edit).Rule; }

bool CharacterAllowed(FieldRule rule, char c) {
  const bool digit = c >= '0' && c <= '9';
  switch (rule) {
    case FieldRule::Digits: return digit;
    case FieldRule::Decimal: return digit || c == '.';
    case FieldRule::SignedDecimal: return digit || c == '.' || c == '+' || c == '-';
    case FieldRule::AnyText: return true;
  }
  return true;
}

bool FieldNeverEmpty(int edit) { return !FieldOf(edit).MayBeEmpty; }

}  // namespace pelk
