/*
 * Builds the main window's starting state and carries out the clicks on its check boxes. Tables of
 * member pointers, indexed by control number, let the constructor set defaults and connect
 * handlers in loops, and EditNumber and CheckBoxNumber look controls up in the same tables. The
 * constructor goes in a fixed order: defaults, then texts, then handlers. After that a click
 * travels from the box's OnClick to its numbered handler, and for boxes 1 to 18 on to
 * ApplyOptionGroup, which leaves one box of the group checked. ReadParametersSilently walks the
 * same numbers to copy the fields and boxes out.
 */
#include "ui/main_form.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "model/language_texts.h"
#include "model/text_encoding.h"

namespace pelk {
namespace {

using Member = void (TMainForm::*)();

// Field k and box k by number; index 0 (and CheckBox20, which the window lacks) are empty.
constexpr Edit TMainForm::*EditMembers[EditCount + 1] = {
    nullptr,           &TMainForm::Edit1,  &TMainForm::Edit2,  &TMainForm::Edit3,  &TMainForm::Edit4,
    &TMainForm::Edit5, &TMainForm::Edit6,  &TMainForm::Edit7,  &TMainForm::Edit8,  &TMainForm::Edit9,
    &TMainForm::Edit10, &TMainForm::Edit11, &TMainForm::Edit12, &TMainForm::Edit13, &TMainForm::Edit14,
    &TMainForm::Edit15, &TMainForm::Edit16, &TMainForm::Edit17, &TMainForm::Edit18, &TMainForm::Edit19,
    &TMainForm::Edit20, &TMainForm::Edit21, &TMainForm::Edit22, &TMainForm::Edit23, &TMainForm::Edit24,
    &TMainForm::Edit25};

// The null in slot 20 keeps the later boxes at their own numbers: without it CheckBoxNumber(21)
// would give CheckBox22.
constexpr CheckBox TMainForm::*BoxMembers[CheckBoxCount + 1] = {
    nullptr,
    &TMainForm::CheckBox1,  &TMainForm::CheckBox2,  &TMainForm::CheckBox3,  &TMainForm::CheckBox4,
    &TMainForm::CheckBox5,  &TMainForm::CheckBox6,  &TMainForm::CheckBox7,  &TMainForm::CheckBox8,
    &TMainForm::CheckBox9,  &TMainForm::CheckBox10, &TMainForm::CheckBox11, &TMainForm::CheckBox12,
    &TMainForm::CheckBox13, &TMainForm::CheckBox14, &TMainForm::CheckBox15, &TMainForm::CheckBox16,
    &TMainForm::CheckBox17, &TMainForm::CheckBox18, &TMainForm::CheckBox19, nullptr,
    &TMainForm::CheckBox21, &TMainForm::CheckBox22, &TMainForm::CheckBox23, &TMainForm::CheckBox24};

// The handlers, in the same numbering.
constexpr Member EditChanges[EditCount + 1] = {
    nullptr,
    &TMainForm::Edit1Change,  &TMainForm::Edit2Change,  &TMainForm::Edit3Change,  &TMainForm::Edit4Change,
    &TMainForm::Edit5Change,  &TMainForm::Edit6Change,  &TMainForm::Edit7Change,  &TMainForm::Edit8Change,
    &TMainForm::Edit9Change,  &TMainForm::Edit10Change, &TMainForm::Edit11Change, &TMainForm::Edit12Change,
    &TMainForm::Edit13Change, &TMainForm::Edit14Change, &TMainForm::Edit15Change, &TMainForm::Edit16Change,
    &TMainForm::Edit17Change, &TMainForm::Edit18Change, &TMainForm::Edit19Change, &TMainForm::Edit20Change,
    &TMainForm::Edit21Change, &TMainForm::Edit22Change, &TMainForm::Edit23Change, &TMainForm::Edit24Change,
    &TMainForm::Edit25Change};

// Must stay in step with BoxMembers. The constructor takes an entry only for a number whose box
// exists, so the null in slot 20 is never bound; a null in another slot would be called on that
// box's first click, which is undefined behaviour.
constexpr Member BoxClicks[CheckBoxCount + 1] = {
    nullptr,
    &TMainForm::CheckBox1Click,  &TMainForm::CheckBox2Click,  &TMainForm::CheckBox3Click,
    &TMainForm::CheckBox4Click,  &TMainForm::CheckBox5Click,  &TMainForm::CheckBox6Click,
    &TMainForm::CheckBox7Click,  &TMainForm::CheckBox8Click,  &TMainForm::CheckBox9Click,
    &TMainForm::CheckBox10Click, &TMainForm::CheckBox11Click, &TMainForm::CheckBox12Click,
    &TMainForm::CheckBox13Click, &TMainForm::CheckBox14Click, &TMainForm::CheckBox15Click,
    &TMainForm::CheckBox16Click, &TMainForm::CheckBox17Click, &TMainForm::CheckBox18Click,
    &TMainForm::CheckBox19Click, nullptr,
    &TMainForm::CheckBox21Click, &TMainForm::CheckBox22Click, &TMainForm::CheckBox23Click,
    &TMainForm::CheckBox24Click};

// The option groups: a click on one box clears the others of its group.
const std::vector<int> OptionGroups[] = {
    {1, 2, 3, 4, 5}, {6, 7, 8}, {9, 10}, {11, 12}, {13, 14, 15}, {16, 17, 18}};

// Searches the groups in turn, so 7 gives {6, 7, 8}. The reference points into the constant table
// and stays valid while the program runs. A number in no group, such as 19 or 23, throws.
const std::vector<int>& GroupOf(int k) {
  for (const auto& group : OptionGroups) {
    for (int box : group) {
      if (box == k) return group;
    }
  }
  throw std::out_of_range("CheckBox" + std::to_string(k) + " belongs to no option group");
}

}  // namespace

// App and Plat are references, so both objects must outlive the window: handlers such as
// CheckBox23Click use them long after construction.
TMainForm::TMainForm(Application& application, Platform& platform) : App(application), Plat(platform) {
  // Defaults are set before any handler is wired, so none runs because of them.
  const ParameterSet defaults = DefaultParameters();
  for (int k = 1; k <= EditCount; ++k) EditNumber(k).SetText(defaults.Edits[k]);
  for (int k = 1; k <= CheckBoxCount; ++k) {
    // The test skips number 20, for which CheckBoxNumber gives a null pointer.
    if (CheckBox* box = CheckBoxNumber(k)) box->SetChecked(defaults.Boxes[k]);
  }

  // The built-in texts of the language file's controls, in the order of its lines: the
  // captions of lines 1 to 28 and the hints of lines 35 to 58.
  const char* const captions[CaptionLineCount] = {
      "Szerszám:",      "Fordulat:",     "XY előtolás:",  "Z előtolás:",   "Sorismétlés:",  "Csúsztatás:",
      "X  raszter:",    "Y  raszter:",   "Z bizt. szint:", "Z fúr. mélys.:", "X alap poz.:", "Y alap poz.:",
      "Z alap poz.:",   "M04",           "M03",           "M05",           "M08",           "M07",
      "M09",            "Z időzítés:",   "Gyorsulás:",    "CS2:",          "CS1:",          "CS3:",
      "Becsült megmunkálási idő:", "Gyorsmenet:", "XY időszorzó:", "Z időszorzó:"};
  const char* const hints[HintLineCount] = {
      "Nullpont helyzete",
      "Megmunkálás iránya",
      "Megmunkálandó szín (fehér vagy fekete)",
      "Szomszédos pontok megmunkálási módja",
      "Szerszám és technológia",
      "Megmunkálási mozgás jellemzők",
      "Alapállás koordinátái",
      "Főorsó funkciók",
      "Hűtés funkciók",
      "Szabad funkciók (Poszprocesszornak)",
      "Gyorsulás és sebesség adatok",
      "Elmentett beállítás megnyitása",
      "G-Kód generálás",
      "Beállítás mentése",
      "Kilépés",
      "Információ",
      "BMP megnyitás",
      "Posztprocesszor kiválasztása",
      "Aktuális nyelvi szövegek mentése (Labels.txt)",
      "Minden BMP sort ismétel az adott eltolással",
      "XY mozgások idejének szorzója",
      "Z mozgások idejének szorzója",
      "(Nap : Óra : Perc : Másodp.)",
      "Nyújtás"};
  // The built-in texts take the same route to the controls as a loaded file's. The record gets no
  // prefixes or messages here, hence ShowLanguageTexts: ApplyLanguageTexts would also put whatever
  // the record holds for those in use.
  LanguageFileTexts builtIn;
  // The literals are UTF-8 while the controls hold Windows-1250, where each letter is one byte:
  // "Szerszám:" shrinks from 10 bytes to 9.
  for (std::size_t i = 0; i < CaptionLineCount; ++i) builtIn.Captions[i] = Cp1250FromUtf8(captions[i]);
  for (std::size_t i = 0; i < HintLineCount; ++i) builtIn.Hints[i] = Cp1250FromUtf8(hints[i]);
  builtIn.HintSwitchCaption = Cp1250FromUtf8("Segédszöveg");
  ShowLanguageTexts(builtIn);
  ShortestOrderBox.SetCaption(Texts.CaptionShortestOrder);
  TravelTimeLabel.SetCaption(Texts.CaptionTravelTime);
  // Not replaceable by a language file.
  const std::pair<Label*, const char*> fixedCaptions[] = {
      {&Label31, InitialTimeCaption}, {&TravelTime, InitialTimeCaption}, {&Label28, "X:"}, {&Label29, "Y:"}, {&Label33, "Z:"}};
  for (const auto& [label, caption] : fixedCaptions) label->SetCaption(Cp1250FromUtf8(caption));

  Image5.SetCenter(true);

  // The handlers, from one table each.
  for (int k = 1; k <= EditCount; ++k) {
    // The lambda keeps its own copy of the member pointer and of this. The form can be neither
    // copied nor moved, so the captured this stays right as long as the controls exist.
    const Member change = EditChanges[k];
    EditNumber(k).OnChange = [this, change] { (this->*change)(); };
  }
  for (int k = 1; k <= CheckBoxCount; ++k) {
    if (CheckBox* box = CheckBoxNumber(k)) {
      const Member click = BoxClicks[k];
      box->OnClick = [this, click] { (this->*click)(); };
    }
  }
  // Button numbers and command names do not run in parallel: SpeedButton2 runs FileSave, which
  // generates the program, while saving the settings is FileSaveAs on SpeedButton3.
  const std::pair<SpeedButton*, Member> buttons[] = {
      {&SpeedButton8, &TMainForm::SpeedButton8Click}, {&SpeedButton9, &TMainForm::SpeedButton9Click},
      {&SpeedButton2, &TMainForm::FileSave},          {&SpeedButton1, &TMainForm::FileOpen},
      {&SpeedButton3, &TMainForm::FileSaveAs},        {&SpeedButton7, &TMainForm::HelpAbout},
      {&SpeedButton5, &TMainForm::FileExit},          {&SpeedButton10, &TMainForm::SpeedButton10Click}};
  for (const auto& [button, member] : buttons) {
    // Before C++20 a lambda may not capture a structured binding, so the pointer is first copied
    // into an ordinary variable.
    const Member command = member;
    button->OnClick = [this, command] { (this->*command)(); };
  }
  // This box has no number, so the table loops pass it by, and ReadParametersSilently leaves it
  // out as well.
  ShortestOrderBox.OnClick = [this] { ShortestOrderBoxClick(); };
  SpeedButton10.SetHint(Texts.HintToolpath);
  Toolpath.SetVisible(false);
  // The logo: a click on its panel or on its picture writes the language texts.
  Panel9.OnClick = [this] { Button1Click(); };
  Image6.OnClick = [this] { Button1Click(); };
}

// The range is tested before the table is indexed, so neither the null in slot 0 nor memory past
// the end is ever used. The result is the control itself, not a copy.
Edit& TMainForm::EditNumber(int k) {
  if (k < 1 || k > EditCount) throw std::out_of_range("There is no Edit" + std::to_string(k));
  return this->*EditMembers[k];
}

// Has two kinds of "no box": a number outside the range throws, while 20 returns nullptr. Callers
// that walk the whole range must test the result.
CheckBox* TMainForm::CheckBoxNumber(int k) {
  if (k < 1 || k > CheckBoxCount) throw std::out_of_range("There is no CheckBox" + std::to_string(k));
  CheckBox TMainForm::*member = BoxMembers[k];
  return member ? &(this->*member) : nullptr;
}

// The option group rule: the platform has toggled the clicked box already. Clearing the
// others silently runs none of their handlers; checking this box again with its handler
// attached runs this rule once more when the click had cleared it, and then nothing changes.
void TMainForm::ApplyOptionGroup(int k) {
  // With box 1 checked, a click on 3 arrives here with both checked, and the loop clears 1, 2, 4
  // and 5. No group contains 20, so the lookups need no null test.
  for (int other : GroupOf(k)) {
    if (other != k) UncheckSilently(*CheckBoxNumber(other));
  }
  CheckBoxNumber(k)->SetChecked(true);
}

// Each of these handlers passes its own box's number; a wrong one would check a different box than
// the one clicked.
void TMainForm::CheckBox1Click() { ApplyOptionGroup(1); }
void TMainForm::CheckBox2Click() { ApplyOptionGroup(2); }
void TMainForm::CheckBox3Click() { ApplyOptionGroup(3); }
void TMainForm::CheckBox4Click() { ApplyOptionGroup(4); }
void TMainForm::CheckBox5Click() { ApplyOptionGroup(5); }
void TMainForm::CheckBox6Click() { ApplyOptionGroup(6); }
void TMainForm::CheckBox7Click() { ApplyOptionGroup(7); }
void TMainForm::CheckBox8Click() { ApplyOptionGroup(8); }
void TMainForm::CheckBox9Click() { ApplyOptionGroup(9); }
void TMainForm::CheckBox10Click() { ApplyOptionGroup(10); }
void TMainForm::CheckBox11Click() { ApplyOptionGroup(11); }
void TMainForm::CheckBox12Click() { ApplyOptionGroup(12); }
void TMainForm::CheckBox13Click() { ApplyOptionGroup(13); }
void TMainForm::CheckBox14Click() { ApplyOptionGroup(14); }
void TMainForm::CheckBox15Click() { ApplyOptionGroup(15); }
void TMainForm::CheckBox16Click() { ApplyOptionGroup(16); }
void TMainForm::CheckBox17Click() { ApplyOptionGroup(17); }
void TMainForm::CheckBox18Click() { ApplyOptionGroup(18); }

// Checked() already gives the state after the click, so it is passed on without being inverted.
void TMainForm::CheckBox19Click() { Image5.SetStretch(CheckBox19.Checked()); }
void TMainForm::CheckBox23Click() { App.SetShowHint(CheckBox23.Checked()); }
// Their state is all that matters; the generation command reads it.
void TMainForm::CheckBox21Click() {}
// The empty bodies are still needed, because BoxClicks must hold a callable member for every box
// that exists.
void TMainForm::CheckBox22Click() {}
void TMainForm::CheckBox24Click() {}
void TMainForm::ShortestOrderBoxClick() {}

// Returns a snapshot that later typing does not change. Texts are taken as they stand, unparsed,
// so a comma set silently comes back as a comma. Slot 0 and box 20 keep what a new ParameterSet
// holds.
ParameterSet TMainForm::ReadParametersSilently() {
  ParameterSet parameters;
  for (int k = 1; k <= EditCount; ++k) parameters.Edits[k] = GetTextSilently(EditNumber(k));
  for (int k = 1; k <= CheckBoxCount; ++k) {
    if (CheckBox* box = CheckBoxNumber(k)) parameters.Boxes[k] = IsCheckedSilently(*box);
  }
  return parameters;
}

}  // namespace pelk
