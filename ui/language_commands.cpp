// The language texts of the window: reading a language file into the controls and Texts,
// and writing the texts in use to Labels.txt.

#include <array>

#include "model/language_texts.h"
#include "settings/language_file.h"
#include "ui/main_form.h"

namespace pelk {
namespace {

// The labels whose captions lines 1 to 28 hold.
std::array<Label*, CaptionLineCount> CaptionLabels(TMainForm& form) {
  return {&form.label1,  &form.Label2,  &form.Label3,  &form.Label4,  &form.Label6,  &form.Label7,  &form.Label8,
          &form.Label9,  &form.Label10, &form.Label12, &form.Label13, &form.Label14, &form.Label15, &form.Label16,
          &form.Label17, &form.Label18, &form.Label19, &form.Label20, &form.Label21, &form.Label22, &form.Label23,
          &form.Label25, &form.Label26, &form.Label27, &form.Label30, &form.Label34, &form.Label35, &form.Label36};
}

// The controls whose hints lines 35 to 58 hold.
std::array<Control*, HintLineCount> HintControls(TMainForm& form) {
  return {&form.Image1,       &form.pan2,         &form.pan3,         &form.pan4,         &form.pan5,
          &form.Panel1,       &form.Panel2,       &form.Panel3,       &form.Panel4,       &form.Panel6,
          &form.Panel7,       &form.SpeedButton1, &form.SpeedButton2, &form.SpeedButton3, &form.SpeedButton5,
          &form.SpeedButton7, &form.SpeedButton8, &form.SpeedButton9, &form.Image6,       &form.Edit7,
          &form.Edit24,       &form.Edit25,       &form.Label31,      &form.CheckBox19};
}

// Lines 55 and 56 (Edit24, Edit25) are also the hints of the labels beside them; they are
// written from the fields.
constexpr std::size_t Edit24Hint = 20;
constexpr std::size_t Edit25Hint = 21;

}  // namespace

LanguageFileTexts TMainForm::LanguageTextsInUse() {
  LanguageFileTexts texts;
  const auto labels = CaptionLabels(*this);
  for (std::size_t i = 0; i < labels.size(); ++i) texts.Captions[i] = labels[i]->Caption();
  const auto controls = HintControls(*this);
  for (std::size_t i = 0; i < controls.size(); ++i) texts.Hints[i] = controls[i]->Hint();
  texts.HintSwitchCaption = CheckBox23.Caption();
  texts.Texts = Texts;
  return texts;
}

void TMainForm::ApplyLanguageTexts(const LanguageFileTexts& texts) {
  ShowLanguageTexts(texts);
  Texts = texts.Texts;
  // The order box's caption is an added text: it lives in Texts, not in a control line.
  ShortestOrderBox.SetCaption(Texts.CaptionShortestOrder);
  TravelTimeLabel.SetCaption(Texts.CaptionTravelTime);
  // The texts added after the language file's first layout that controls show.
  SpeedButton10.SetHint(Texts.HintToolpath);
  Toolpath.ShowTexts();
}

void TMainForm::ShowLanguageTexts(const LanguageFileTexts& texts) {
  const auto labels = CaptionLabels(*this);
  for (std::size_t i = 0; i < labels.size(); ++i) labels[i]->SetCaption(texts.Captions[i]);
  const auto controls = HintControls(*this);
  for (std::size_t i = 0; i < controls.size(); ++i) controls[i]->SetHint(texts.Hints[i]);
  Label35.SetHint(texts.Hints[Edit24Hint]);
  Label36.SetHint(texts.Hints[Edit25Hint]);
  // The time with the travel has the fields of the estimate.
  TravelTime.SetHint(Label31.Hint());
  CheckBox23.SetCaption(texts.HintSwitchCaption);
}

void TMainForm::ReadLanguageFile(const std::string& path) { ApplyLanguageTexts(ReadLanguageFileTexts(path)); }

// Written into the current folder: the start folder, or the folder of the file last chosen
// in a dialog. No message on success.
void TMainForm::Button1Click() { WriteLanguageFile(LabelsFileName, LanguageTextsInUse()); }

}  // namespace pelk
