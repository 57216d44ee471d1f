// The window at creation, its option groups, the single boxes and the silent access.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "model/language_texts.h"
#include "model/parameter_set.h"
#include "ui/window_test_fixture.h"

namespace pelk {
namespace {

// Looks at the form before any user action. The empty log at the end shows that setting the
// defaults led to no recorded call on the platform.
TEST_F(WindowTest, StartsWithTheDefaultsAndRunsNoHandler) {
  // The first entry only fills slot 0, so that the index equals the field number; fields 17, 18
  // and 19 really do start empty.
  const char* const defaults[EditCount + 1] = {"",    "1",   "5000", "8000", "200", "5000", "600", "0",  "0",
                                               "0.5", "0.5", "2",    "3000", "-1",  "0",    "0",   "20", "",
                                               "",    "",    "0.1",  "200",  "200", "200",  "1",   "1"};
  for (int k = 1; k <= EditCount; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(Form.EditNumber(k).Text(), defaults[k]);
  }
  // One box from each of the six option groups, plus the hints box 23.
  const std::set<int> checked = {1, 7, 10, 11, 13, 18, 23};
  for (int k = 1; k <= CheckBoxCount; ++k) {
    SCOPED_TRACE(k);
    CheckBox* box = Form.CheckBoxNumber(k);
    // Checks both directions at once: 20 must have no box, and every other number must have one.
    ASSERT_EQ(box == nullptr, k == 20);
    if (box) {
      EXPECT_EQ(box->Checked(), checked.count(k) == 1);
    }
  }
  EXPECT_TRUE(Fake.Log.empty());
  // CheckBox23 starts checked, but its handler does not run during construction, so the
  // application's flag has to agree with the box by its own default.
  EXPECT_TRUE(App.ShowHint());
  EXPECT_FALSE(Form.Image5.Stretch());
  EXPECT_TRUE(Form.Image5.Center());
  EXPECT_EQ(Form.Label31.Caption(), " 0:00:00:00");
  for (const StatusBar* bar : {&Form.StatusBar1, &Form.StatusBar2}) {
    for (const StatusPanel& panel : bar->Panels()) EXPECT_EQ(panel.Text, "");
  }
}

TEST_F(WindowTest, CaptionsAndHintsAreWindows1250Texts) {
  struct Case { std::string Actual; const char* Expected; };
  // Some rows join several controls into one text. In the last row the result is empty only if all
  // three panels have no hint. The XY multiplier hint is expected on both Edit24 and Label35,
  // since one language line serves both.
  const Case cases[] = {
      {Form.label1.Caption(), "Szerszám:"},
      {Form.Label8.Caption(), "X  raszter:"},
      {Form.Label12.Caption(), "Z fúr. mélys.:"},
      {Form.Label16.Caption(), "M04"},
      {Form.Label17.Caption(), "M03"},
      {Form.Label25.Caption(), "CS2:"},
      {Form.Label30.Caption(), "Becsült megmunkálási idő:"},
      {Form.Label36.Caption(), "Z időszorzó:"},
      {Form.Label28.Caption() + Form.Label29.Caption() + Form.Label33.Caption(), "X:Y:Z:"},
      {Form.CheckBox23.Caption(), "Segédszöveg"},
      {Form.CheckBox19.Hint(), "Nyújtás"},
      {Form.Label31.Hint(), "(Nap : Óra : Perc : Másodp.)"},
      {Form.Image1.Hint(), "Nullpont helyzete"},
      {Form.pan3.Hint(), "Megmunkálandó szín (fehér vagy fekete)"},
      {Form.Panel4.Hint(), "Hűtés funkciók"},
      {Form.Panel6.Hint(), "Szabad funkciók (Poszprocesszornak)"},
      {Form.Image6.Hint(), "Aktuális nyelvi szövegek mentése (Labels.txt)"},
      {Form.Edit7.Hint(), "Minden BMP sort ismétel az adott eltolással"},
      {Form.SpeedButton2.Hint(), "G-Kód generálás"},
      {Form.SpeedButton5.Hint(), "Kilépés"},
      {Form.SpeedButton7.Hint(), "Információ"},
      {Form.Edit24.Hint(), "XY mozgások idejének szorzója"},
      {Form.Label35.Hint(), "XY mozgások idejének szorzója"},
      {Form.Label36.Hint(), "Z mozgások idejének szorzója"},
      {Form.pan1.Hint() + Form.Panel5.Hint() + Form.Panel9.Hint(), ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Expected);
    // The expected literals go through W first, because the captions and hints are held as
    // Windows-1250 bytes rather than as UTF-8.
    EXPECT_EQ(c.Actual, W(c.Expected));
  }
}

TEST_F(WindowTest, EachFieldRunsItsOwnRule) {
  // A letter typed at the end of each field: the reason beside it names the field's own set.
  for (int k = 1; k <= EditCount; ++k) {
    SCOPED_TRACE(k);
    Edit& edit = Form.EditNumber(k);
    const std::string before = edit.Text();
    // The counter is reset for each field, so that the check below can demand exactly one beep
    // from this field alone.
    Fake.Beeps = 0;
    // A "q" is neither digit, sign nor decimal mark, so every rule except AnyText has to refuse it
    // and put the earlier text back.
    User.Types(edit, "q");
    EXPECT_TRUE(Fake.Boxes.empty());
    // The expected rule is looked up by the same number as the field, so a handler wired to the
    // wrong field shows up wherever the two rules differ.
    const FieldRule rule = FieldRuleOf(k);
    if (rule == FieldRule::AnyText) {
      EXPECT_EQ(edit.Text(), before + "q");
      EXPECT_EQ(Fake.Beeps, 0);
      EXPECT_EQ(edit.Reason(), "");
      continue;
    }
    EXPECT_EQ(edit.Text(), before);
    const std::string& warning = rule == FieldRule::Digits          ? Texts.MsgDigitsOnly
                                 : rule == FieldRule::SignedDecimal ? Texts.MsgSignedDecimalOnly
                                                                    : Texts.MsgDecimalOnly;
    EXPECT_EQ(Fake.Beeps, 1);
    EXPECT_EQ(edit.Reason(), warning);
  }
}

TEST_F(WindowTest, ToolBarButtonsRunTheirCommands) {
  // Each command's dialog names it by its filter; cancelled, it changes nothing.
  struct Case { SpeedButton* Button; DialogKind Kind; const char* Filter; };
  const Case cases[] = {
      {&Form.SpeedButton8, DialogKind::Open,
       "Képek (*.bmp;*.png;*.jpg;*.jpeg;*.gif;*.tif;*.tiff;*.webp;*.pbm;*.pgm;*.ppm;*.pnm;*.pam;*.tga)|*.bmp;*.png;*.jpg;*.jpeg;*.gif;*.tif;*.tiff;*.webp;*.pbm;*.pgm;*.ppm;*.pnm;*.pam;*.tga|1 Bites Bitmap (*.bmp)|*.bmp|Minden fájl (*.*)|*.*"},
      {&Form.SpeedButton9, DialogKind::Open, "Pelk posztprocesszor (*.pkp)|*.pkp"},
      {&Form.SpeedButton1, DialogKind::Open, "Konfigurációs állomány (*.init)|*.init"},
      {&Form.SpeedButton3, DialogKind::Save, "Konfigurációs file (*.init)|*.init"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Filter);
    Fake.Dialogs.clear();
    // The cancelled answer is prepared before the click, because the command asks for its dialog
    // during the click. Clearing the list first makes entry 0 this click's dialog.
    if (c.Kind == DialogKind::Open) Fake.CancelOpen(); else Fake.CancelSave();
    User.Clicks(*c.Button);
    ASSERT_EQ(Fake.Dialogs.size(), 1u);
    EXPECT_EQ(Fake.Dialogs[0].Kind, c.Kind);
    EXPECT_EQ(Fake.Dialogs[0].Dialog.Filter, W(c.Filter));
  }
  User.Clicks(Form.SpeedButton2);
  // With no picture open the generation command ends in a warning. Comparing the whole list also
  // proves that the cancelled dialogs before it showed no box.
  EXPECT_EQ(Fake.Boxes, (std::vector<ShownBox>{{MsgDlgType::Warning, Texts.MsgNothingOpen}}));
  User.Clicks(Form.SpeedButton7);
  EXPECT_EQ(Fake.Messages, std::vector<std::string>{Texts.AboutText});
  EXPECT_TRUE(Fake.Exceptions.empty());
}

// The boxes of each option group with the one checked at start.
struct Group { std::vector<int> Boxes; int Default; };
// These lists are written out separately from OptionGroups in the window's code, so a box moved to
// another group there makes the tests below fail until this table follows.
const Group Groups[] = {{{1, 2, 3, 4, 5}, 1}, {{6, 7, 8}, 7},    {{9, 10}, 10},
                        {{11, 12}, 11},       {{13, 14, 15}, 13}, {{16, 17, 18}, 18}};

// Returns a set rather than one number, so that a group with no box checked or with several is
// seen as such.
std::set<int> CheckedOf(TMainForm& form, const Group& group) {
  std::set<int> checked;
  for (int k : group.Boxes) {
    if (form.CheckBoxNumber(k)->Checked()) checked.insert(k);
  }
  return checked;
}

TEST_F(WindowTest, AClickMovesTheGroupsChoiceAndNeverEmptiesIt) {
  for (const Group& group : Groups) {
    for (int clicked : group.Boxes) {
      SCOPED_TRACE(clicked);
      // Box 1 is checked from the start, so its first click is already a click on a checked box;
      // for 6 the click has to clear the default 7.
      User.Clicks(*Form.CheckBoxNumber(clicked));
      EXPECT_EQ(CheckedOf(Form, group), std::set<int>{clicked});
      User.Clicks(*Form.CheckBoxNumber(clicked));  // the checked box again
      EXPECT_EQ(CheckedOf(Form, group), std::set<int>{clicked});
    }
  }
  // No group touched another one's boxes, and nothing was shown.
  EXPECT_TRUE(Form.CheckBox23.Checked());
  EXPECT_FALSE(Form.CheckBox21.Checked() || Form.CheckBox22.Checked() || Form.CheckBox24.Checked());
  EXPECT_TRUE(Fake.Log.empty());
}

TEST_F(WindowTest, AClickClearsEveryOtherBoxOfAGroupLoadedWithSeveral) {
  // Loaded settings may check several boxes of a group, or none.
  struct Case { std::vector<int> CheckedBefore; int Clicked; };
  // In the first case the click checks 2 and the rule clears 1, 3 and 5. In the second the click
  // itself clears 3, so the rule must put it back as well as clear 1 and 5. The empty lists start
  // from a group with nothing checked.
  const Case cases[] = {{{1, 3, 5}, 2}, {{1, 3, 5}, 3}, {{}, 4}, {{6, 8}, 6}, {{}, 9}, {{16, 17, 18}, 17}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Clicked);
    // The result is dereferenced without a test, so every Clicked value above must belong to one
    // of the groups.
    const Group& group = *std::find_if(std::begin(Groups), std::end(Groups), [&](const Group& g) {
      return std::count(g.Boxes.begin(), g.Boxes.end(), c.Clicked) == 1;
    });
    for (int k : group.Boxes) {
      // Every box of the group is set, which also removes what an earlier case left behind. It has
      // to be done silently: with handlers running, the group rule would reduce several checked
      // boxes to one.
      SetCheckedSilently(*Form.CheckBoxNumber(k), std::count(c.CheckedBefore.begin(), c.CheckedBefore.end(), k) == 1);
    }
    User.Clicks(*Form.CheckBoxNumber(c.Clicked));
    EXPECT_EQ(CheckedOf(Form, group), std::set<int>{c.Clicked});
  }
}

TEST_F(WindowTest, SingleBoxesChangeOnlyWhatTheyStandFor) {
  User.Clicks(Form.CheckBox19);
  EXPECT_TRUE(Form.Image5.Stretch());
  User.Clicks(Form.CheckBox19);
  EXPECT_FALSE(Form.Image5.Stretch());

  User.Clicks(Form.CheckBox23);
  EXPECT_FALSE(App.ShowHint());
  User.Clicks(Form.CheckBox23);
  EXPECT_TRUE(App.ShowHint());

  for (CheckBox* box : {&Form.CheckBox21, &Form.CheckBox22, &Form.CheckBox24}) {
    SCOPED_TRACE(box->Name);
    // Taken anew for each box, since the boxes clicked in earlier rounds stay checked.
    ParameterSet expected = Form.ReadParametersSilently();
    User.Clicks(*box);
    // The name's first eight characters are "CheckBox", so "CheckBox21" leaves "21" as the index.
    expected.Boxes[std::stoi(box->Name.substr(8))] = true;
    const ParameterSet after = Form.ReadParametersSilently();
    // Whole sets are compared, so a click that also changed some other field or box would fail
    // here.
    EXPECT_EQ(after.Edits, expected.Edits);
    EXPECT_EQ(after.Boxes, expected.Boxes);
  }
  EXPECT_TRUE(App.ShowHint());
  EXPECT_FALSE(Form.Image5.Stretch());
  EXPECT_TRUE(Fake.Log.empty());
}

TEST_F(WindowTest, SilentAccessRunsNoHandlerAndGivesItBack) {
  // Edit9's change handler would turn the comma into a point and copy the value to Edit10; the
  // checks below show that neither happened.
  SetTextSilently(Form.Edit9, "1,5");
  SetTextSilently(Form.Edit1, "");
  SetCheckedSilently(Form.CheckBox2, true);  // the group rule does not run
  SetCheckedSilently(Form.CheckBox23, false);
  const ParameterSet read = Form.ReadParametersSilently();
  EXPECT_EQ(read.Edits[9], "1,5");
  EXPECT_EQ(read.Edits[10], "0.5");  // no copy into Edit10
  EXPECT_EQ(read.Edits[1], "");
  // Boxes 1 and 2 share a group, so clicks could not leave both checked; silent setting can.
  EXPECT_TRUE(read.Boxes[1] && read.Boxes[2]);
  EXPECT_FALSE(read.Boxes[23]);
  // The hints box was cleared silently, so the application's flag still holds its earlier value.
  EXPECT_TRUE(App.ShowHint());
  EXPECT_TRUE(Fake.Log.empty());

  // The handlers are back: the next typed character is tested, and the comma read as the
  // point with it.
  User.Types(Form.Edit9, "a");
  EXPECT_EQ(Form.Edit9.Text(), "1.5");
  EXPECT_EQ(Form.Edit10.Text(), "1.5");
  // One beep, for the refused letter; reading the comma as a point causes none.
  EXPECT_EQ(Fake.Beeps, 1);
}

}  // namespace
}  // namespace pelk
