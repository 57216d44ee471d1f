// The change handlers of the fields: the character sets, the decimal comma, never-empty
// fields, the reason beside a field, the pitch copy and the work-area text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/job_model.h"
#include "model/language_texts.h"
#include "model/picture_state.h"
#include "ui/window_test_fixture.h"

namespace pelk {
namespace {

enum class Act { Types, Pastes, Replaces, Clears };

struct FieldCase {
  const char* What;
  int Field;
  const char* Before;  // set silently first
  Act Action;
  std::string Input;
  std::string After;
  int Refused;  // characters taken away, each with a beep; the field then gives its reason
};

TEST_F(WindowTest, RefusedLastCharactersAreTakenAwayOneByOne) {
  const std::string ones38(38, '1');
  const FieldCase cases[] = {
      {"a letter after 0.5", 9, "0.5", Act::Types, "a", "0.5", 1},
      {"a sign in a decimal field", 4, "200", Act::Types, "-", "200", 1},
      {"a sign in a signed field", 13, "-1", Act::Types, "-", "-1-", 0},
      {"plus and point in a signed field", 16, "20", Act::Types, "+.", "20+.", 0},
      {"a point in a digits field", 1, "1", Act::Types, ".", "1", 1},
      {"a space", 3, "8000", Act::Types, " ", "8000", 1},
      {"an accented letter", 14, "0", Act::Types, W("é"), "0", 1},
      {"a refused character before the end", 9, "0.5", Act::Replaces, "0a.5", "0a.5", 0},
      {"a pasted text with two letters at its end", 1, "", Act::Pastes, "12ab", "12", 2},
      {"a pasted text that is all letters", 7, "", Act::Pastes, "abc", "", 3},
      {"a free text takes anything", 17, "", Act::Pastes, W("x, é;"), W("x, é;"), 0},
      {"emptying a pitch", 9, "0.5", Act::Clears, "", "0", 0},
      {"emptying a field that may be empty", 4, "200", Act::Clears, "", "", 0},
      {"a refused character into an empty never-empty field", 21, "", Act::Types, "x", "0", 1},
      {"a refused character into an empty field that may be empty", 24, "", Act::Types, "x", "", 1},
      {"the 39th character is tested", 4, "", Act::Replaces, ones38 + "a2", ones38, 1},
      {"characters after the 39th are not", 4, "", Act::Replaces, ones38 + "1ab", ones38 + "1ab", 0},
      {"the pitches are tested whole", 9, "", Act::Replaces, ones38 + "1ab", ones38 + "1", 2},
      // A decimal comma is the point, wherever it stands; a field of digits refuses it.
      {"a comma typed in a decimal field", 9, "1", Act::Types, ",5", "1.5", 0},
      {"a comma typed in a signed field", 13, "-1", Act::Types, ",5", "-1.5", 0},
      {"a pasted number with a comma", 4, "", Act::Pastes, "1,5", "1.5", 0},
      {"commas before a refused character", 7, "", Act::Pastes, "1,2,3x", "1.2.3", 1},
      {"a comma in a field of digits", 1, "1", Act::Types, ",", "1", 1},
      {"a comma in a free text", 17, "", Act::Types, "a,b", "a,b", 0},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.What);
    Edit& edit = Form.EditNumber(c.Field);
    SetTextSilently(edit, c.Before);
    Fake.Beeps = 0;
    switch (c.Action) {
      case Act::Types: User.Types(edit, c.Input); break;
      case Act::Pastes: User.Pastes(edit, c.Input); break;
      case Act::Replaces: User.Replaces(edit, c.Input); break;
      case Act::Clears: User.Clears(edit); break;
    }
    EXPECT_EQ(edit.Text(), c.After);
    const FieldRule rule = FieldRuleOf(c.Field);
    const std::string& warning = rule == FieldRule::Digits          ? Texts.MsgDigitsOnly
                                 : rule == FieldRule::SignedDecimal ? Texts.MsgSignedDecimalOnly
                                                                    : Texts.MsgDecimalOnly;
    // No box to close: a beep per character taken away, and the reason beside the field.
    EXPECT_TRUE(Fake.Boxes.empty());
    EXPECT_EQ(Fake.Beeps, c.Refused);
    EXPECT_EQ(edit.Reason(), c.Refused > 0 ? warning : "");
    EXPECT_TRUE(Fake.Exceptions.empty());
  }
}

TEST_F(WindowTest, TheReasonStaysUntilACharacterIsTakenOrTheFieldIsLeft) {
  User.Types(Form.Edit4, "x");
  EXPECT_EQ(Form.Edit4.Reason(), Texts.MsgDecimalOnly);
  EXPECT_EQ(Form.Edit11.Reason(), "");  // only the field that refused says why
  User.Types(Form.Edit4, "5");
  EXPECT_EQ(Form.Edit4.Reason(), "");
  EXPECT_EQ(Form.Edit4.Text(), "2005");
  User.Types(Form.Edit4, "y");
  User.Leaves(Form.Edit4);
  EXPECT_EQ(Form.Edit4.Reason(), "");
  EXPECT_EQ(Fake.Beeps, 2);
  EXPECT_TRUE(Fake.Log == std::vector<std::string>(2, "Beep"));
}

TEST_F(WindowTest, TheZeroOfAnEmptiedFieldIsSelectedSoTheNextKeyReplacesIt) {
  struct Case { int Field; const char* Typed; const char* After; };
  for (const Case& c : {Case{9, "0.7", "0.7"}, Case{21, "150", "150"}, Case{9, ".25", ".25"}}) {
    SCOPED_TRACE(c.Field);
    Edit& edit = Form.EditNumber(c.Field);
    User.Clears(edit);
    EXPECT_EQ(edit.Text(), "0");
    EXPECT_EQ(edit.SelStart(), 0u);
    EXPECT_EQ(edit.SelLength(), 1u);
    User.Types(edit, c.Typed);
    EXPECT_EQ(edit.Text(), c.After);
    EXPECT_EQ(edit.SelLength(), 0u);
  }
  // A refused key into the emptied field leaves its 0 selected as well.
  User.Clears(Form.Edit21);
  User.Types(Form.Edit21, "x5");
  EXPECT_EQ(Form.Edit21.Text(), "5");
  // Emptied through the X pitch, the Y pitch is not where the person types: nothing there
  // is selected.
  User.Clears(Form.Edit9);
  EXPECT_EQ(Form.Edit10.Text(), "0");
  EXPECT_EQ(Form.Edit10.SelLength(), 0u);
}

TEST_F(WindowTest, EachChangeSetsTheFieldsParameterText) {
  User.Types(Form.Edit4, "5");
  EXPECT_EQ(Form.State.Params.FeedXYText, "2005");
  User.Pastes(Form.Edit17, std::string(45, 'c'));
  EXPECT_EQ(Form.State.Params.Cs1Text, std::string(39, 'c'));
  User.Replaces(Form.Edit9, std::string(45, '2'));
  EXPECT_EQ(Form.State.Params.PitchXText, std::string(45, '2'));
  EXPECT_EQ(Form.State.Params.PitchYText, std::string(45, '2'));
  User.Pastes(Form.Edit3, "x");  // the tested text, before the character is taken away
  EXPECT_EQ(Form.State.Params.SpindleText, "8000");
}

TEST_F(WindowTest, TheXPitchIsCopiedIntoTheYPitchButNotBack) {
  User.Replaces(Form.Edit9, "0.25");
  EXPECT_EQ(Form.Edit10.Text(), "0.25");
  User.Replaces(Form.Edit10, "0.3");
  EXPECT_EQ(Form.Edit9.Text(), "0.25");
  User.Clears(Form.Edit9);
  EXPECT_EQ(Form.Edit9.Text(), "0");
  EXPECT_EQ(Form.Edit10.Text(), "0");
  // Without a picture no work area is shown, and a pitch that is no number is no error.
  User.Replaces(Form.Edit9, "1.2.3");
  EXPECT_EQ(Form.StatusBar1.PanelText(3), "");
  EXPECT_TRUE(Fake.Exceptions.empty());
  EXPECT_TRUE(Fake.Boxes.empty());
}

class PitchWithPictureTest : public WindowTest {
 protected:
  PitchWithPictureTest() { OpenPicture(WritePicture("p400x300.bmp", 400, 300)); }
};

TEST_F(PitchWithPictureTest, ThePitchFieldsKeepTheWorkAreaUpToDate) {
  EXPECT_EQ(Form.StatusBar1.PanelText(3), W(" Munkaterület: 200x150"));
  User.Replaces(Form.Edit9, "0.25");
  EXPECT_EQ(Form.StatusBar1.PanelText(3), W(" Munkaterület: 100x75"));
  User.Replaces(Form.Edit10, "0.1");
  EXPECT_EQ(Form.StatusBar1.PanelText(3), W(" Munkaterület: 100x30"));
  User.Replaces(Form.Edit9, "0.00125");
  EXPECT_EQ(Form.StatusBar1.PanelText(3), W(" Munkaterület: 0.5x0.4"));
}

TEST_F(PitchWithPictureTest, APitchThatIsNoNumberEndsEveryNestedRun) {
  const std::string before = Form.StatusBar1.PanelText(3);
  struct Case { const char* X; const char* Y; int Field; const char* Pasted; const char* BadText; const char* XAfter; const char* YAfter; };
  const Case cases[] = {
      {"0.5", "", 10, ".", ".", "0.5", "."},
      {"0.5", "0.5", 9, "1.2", "0.51.2", "0.51.2", "0.51.2"},
      // The outer run's warning for the letter never comes: the inner run, on the
      // shortened text, fails first.
      {"1.2.3", "0.5", 9, "a", "1.2.3", "1.2.3", "1.2.3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Pasted);
    SetTextSilently(Form.Edit9, c.X);
    SetTextSilently(Form.Edit10, c.Y);
    Fake.Exceptions.clear();
    Fake.Boxes.clear();
    User.Pastes(Form.EditNumber(c.Field), c.Pasted);
    EXPECT_EQ(Fake.Exceptions, std::vector<std::string>{"'" + std::string(c.BadText) + "' is not a valid floating point value"});
    EXPECT_TRUE(Fake.Boxes.empty());
    EXPECT_EQ(Form.Edit9.Text(), c.XAfter);
    EXPECT_EQ(Form.Edit10.Text(), c.YAfter);
    EXPECT_EQ(Form.StatusBar1.PanelText(3), before);
  }
}

}  // namespace
}  // namespace pelk
