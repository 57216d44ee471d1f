// The change handlers of the fields: each tests the last character of its field's text
// against the field's character set and takes a refused one away, with a beep and the
// reason beside the field.

#include <algorithm>

#include "model/language_texts.h"
#include "model/number_text.h"
#include "ui/main_form.h"
#include "ui/status_texts.h"

namespace pelk {
namespace {

const std::string& WarningOf(FieldRule rule) {
  switch (rule) {
    case FieldRule::Digits: return Texts.MsgDigitsOnly;
    case FieldRule::SignedDecimal: return Texts.MsgSignedDecimalOnly;
    default: return Texts.MsgDecimalOnly;
  }
}

}  // namespace

// Every step that changes the field's text runs this rule again, nested, before it goes
// on: so refused characters at the end of a pasted text go one by one, each with its own
// beep, and an emptied never-empty field becomes "0" at once.
void TMainForm::CheckField(int k) {
  Edit& edit = EditNumber(k);
  // The tested text is the parameter text: the first 39 characters, the pitches whole.
  const std::string tested = SetParameterTextOfEdit(State.Params, k, edit.Text());
  const FieldRule rule = FieldRuleOf(k);
  if (rule == FieldRule::AnyText) return;

  // A decimal comma, as Hungarian users type it, is the point: the rule runs again on the
  // text with points and does the rest there.
  if (rule != FieldRule::Digits && edit.Text().find(',') != std::string::npos) {
    std::string pointed = edit.Text();
    std::replace(pointed.begin(), pointed.end(), ',', '.');
    edit.SetText(std::move(pointed));
    return;
  }

  if (!tested.empty() && !CharacterAllowed(rule, tested.back())) {
    edit.SetText(tested.substr(0, tested.size() - 1));
    // Said beside the field, so that typing goes on without a box to close first.
    Plat.Beep();
    edit.SetReason(WarningOf(rule));
  } else {
    edit.SetReason({});
  }
  if (FieldNeverEmpty(k) && edit.Text().empty()) {
    edit.SetText("0");
    // Selected, so that the next key replaces it instead of standing before it.
    edit.SelectAll();
  }
  if (k == 9) Edit10.SetText(Edit9.Text());
  if ((k == 9 || k == 10) && State.Picture.PictureLoaded) ShowWorkArea();
}

void TMainForm::ShowWorkArea() {
  // A pitch that is no number throws here, before the panel changes.
  const long double pitchX = ParseNumber(Edit9.Text());
  const long double pitchY = ParseNumber(Edit10.Text());
  StatusBar1.SetPanelText(3, WorkAreaText(State.Picture.PictureWidth, State.Picture.PictureHeight, pitchX, pitchY));
}

void TMainForm::Edit1Change() { CheckField(1); }
void TMainForm::Edit2Change() { CheckField(2); }
void TMainForm::Edit3Change() { CheckField(3); }
void TMainForm::Edit4Change() { CheckField(4); }
void TMainForm::Edit5Change() { CheckField(5); }
void TMainForm::Edit6Change() { CheckField(6); }
void TMainForm::Edit7Change() { CheckField(7); }
void TMainForm::Edit8Change() { CheckField(8); }
void TMainForm::Edit9Change() { CheckField(9); }
void TMainForm::Edit10Change() { CheckField(10); }
void TMainForm::Edit11Change() { CheckField(11); }
void TMainForm::Edit12Change() { CheckField(12); }
void TMainForm::Edit13Change() { CheckField(13); }
void TMainForm::Edit14Change() { CheckField(14); }
void TMainForm::Edit15Change() { CheckField(15); }
void TMainForm::Edit16Change() { CheckField(16); }
void TMainForm::Edit17Change() { CheckField(17); }
void TMainForm::Edit18Change() { CheckField(18); }
void TMainForm::Edit19Change() { CheckField(19); }
void TMainForm::Edit20Change() { CheckField(20); }
void TMainForm::Edit21Change() { CheckField(21); }
void TMainForm::Edit22Change() { CheckField(22); }
void TMainForm::Edit23Change() { CheckField(23); }
void TMainForm::Edit24Change() { CheckField(24); }
void TMainForm::Edit25Change() { CheckField(25); }

}  // namespace pelk
