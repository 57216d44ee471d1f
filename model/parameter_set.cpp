#include "model/parameter_set.h"

namespace pelk {

ParameterSet DefaultParameters() {
  ParameterSet p;
  p.Edits = {"",    "1",   "5000", "8000", "200", "5000", "600", "0",   "0", "0.5", "0.5", "2",   "3000", "-1",
             "0",   "0",   "20",   "",     "",    "",     "0.1", "200", "200", "200", "1",   "1"};
  for (int box : {1, 7, 10, 11, 13, 18, 23}) p.Boxes[box] = true;
  return p;
}

std::string ParameterTexts::*ParameterTextOfEdit(int edit) {
  switch (edit) {
    case 1: return &ParameterTexts::ToolText;
    case 2: return &ParameterTexts::RapidXText;
    case 3: return &ParameterTexts::SpindleText;
    case 4: return &ParameterTexts::FeedXYText;
    case 5: return &ParameterTexts::RapidYText;
    case 6: return &ParameterTexts::FeedZText;
    case 7: return &ParameterTexts::RowRepeatText;
    case 8: return &ParameterTexts::ShiftText;
    case 9: return &ParameterTexts::PitchXText;
    case 10: return &ParameterTexts::PitchYText;
    case 11: return &ParameterTexts::SafeZText;
    case 12: return &ParameterTexts::RapidZText;
    case 13: return &ParameterTexts::DepthZText;
    case 14: return &ParameterTexts::HomeXText;
    case 15: return &ParameterTexts::HomeYText;
    case 16: return &ParameterTexts::HomeZText;
    case 17: return &ParameterTexts::Cs1Text;
    case 18: return &ParameterTexts::Cs2Text;
    case 19: return &ParameterTexts::Cs3Text;
    case 20: return &ParameterTexts::DwellText;
    case 21: return &ParameterTexts::AccelXText;
    case 22: return &ParameterTexts::AccelYText;
    case 23: return &ParameterTexts::AccelZText;
    case 24: return &ParameterTexts::TimeFactorXYText;
    case 25: return &ParameterTexts::TimeFactorZText;
    default: return nullptr;
  }
}

const std::string& SetParameterTextOfEdit(int edit, const std::string& text) {
  std::string& target = Params.*ParameterTextOfEdit(edit);
  target = (edit == 9 || edit == 10) ? text : CutText(text, ParameterTextLimit);
  return target;
}

FieldRule FieldRuleOf(int edit) {
  switch (edit) {
    case 1: case 3: return FieldRule::Digits;
    case 11: case 13: case 14: case 15: case 16: return FieldRule::SignedDecimal;
    case 17: case 18: case 19: return FieldRule::AnyText;
    default: return FieldRule::Decimal;
  }
}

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

bool FieldNeverEmpty(int edit) {
  switch (edit) {
    case 9: case 10: case 21: case 22: case 23: case 2: case 5: case 12: return true;
    default: return false;
  }
}

}  // namespace pelk
