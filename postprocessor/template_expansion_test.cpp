/*
 * Pins down the exact text that template expansion writes, down to rounding, cut names, error
 * messages and sequence numbers. Number formatting is tested directly. The other tests go through
 * a fixture that loads a small post-processor text, reads its format section and expands lines
 * against its own job variables. The section tests build on that fixture: they load a section as
 * text, run a writer with chosen flags and compare the whole output. Sequence numbers carry over
 * from one expansion to the next inside a test, so the order of the statements matters.
 */
#include "postprocessor/template_expansion.h"

#include <gtest/gtest.h>

#include "model/errors.h"
#include "model/job_model.h"
#include "model/number_text.h"
#include "postprocessor/format_settings.h"
#include "postprocessor/post_processor_file.h"
#include "testing/thrown_message.h"

namespace pelk {
namespace {

TEST(FormatNumberTest, ScalesRoundsHalfToEvenAndPrintsGenerally) {
  struct Case {
    int Scale;
    int Decimals;
    long double Value;
    const char* Text;
  };
  // 1.25 with 1 decimal becomes 12.5, whose even neighbour 12 prints as 1.2. -0.0004 becomes -0.4
  // and rounds to a negative zero, which loses its sign as an integer. The last case scales to
  // 92233720368547000, too many digits for the FormatScaledInteger branch, so it covers the
  // division at the end of FormatNumber.
  for (Case c : {Case{0, 1, 1.25L, "1.2"}, Case{0, 3, 10, "10"}, Case{0, 0, 2.5L, "2"}, Case{0, 0, 1.5L, "2"},
                 Case{0, 0, -2.5L, "-2"}, Case{1, 0, 1.25L, "12"}, Case{0, 3, 12.5L, "12.5"},
                 Case{0, 3, -0.0004L, "0"}, Case{0, 3, 0.1L + 0.2L, "0.3"}, Case{3, 0, 1.5L, "1500"},
                 Case{0, 9, 1.0L / 3, "0.333333333"}, Case{0, 3, 92233720368547.0L, "92233720368547"}}) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(FormatNumber(c.Scale, c.Decimals, c.Value), c.Text);
  }
}

TEST(FormatNumberTest, RoundsAfterEachMultiplication) {
  // The extended value of 1.0005 times 1000 is exactly 1000.5, which goes to 1000.
  EXPECT_EQ(FormatNumber(0, 3, ParseNumber("1.0005")), "1");
  EXPECT_EQ(FormatNumber(0, 3, ParseNumber("1.0015")), "1.002");
}

TEST(FormatNumberTest, AValueBeyondTheWholeNumberRangeIsAnInvalidOperation) {
  // 100 is scaled twice by 10^9 to 10^20, past the signed 64-bit limit of about 9.22 x 10^18.
  EXPECT_THROW(FormatNumber(9, 9, 100), InvalidOpError);
  EXPECT_THROW(FormatNumber(0, 0, 9.3e18L), InvalidOpError);
  EXPECT_NO_THROW(FormatNumber(0, 0, -9.2e18L));
}

class TemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sequence line gives the letter N, the first number 10 and the step 1, which the tests
    // below count from.
    LoadPostProcessorText("{format\r\n[seq]N|10|1|\r\n}\r\n", "test.pkp");
    ReadFormatSection(Sections, Variables, Format);
  }
  void LoadPostProcessorText(std::string_view content, const std::string& name) {
    // The member hides the namespace's function of the same name, so the call needs the qualifier.
    pelk::LoadPostProcessorText(content, name, Sections);
  }
  TemplateScope Scope() { return {Sections, Format, Variables}; }
  std::string Expand(const std::string& line) { return ExpandTemplateLine(Scope(), line); }
  std::string Lookup(const std::string& name) {
    bool used = false;
    return LookupVariable(Scope(), name, used);
  }
  SectionStore Sections;
  FormatState Format;
  JobVariables Variables;
};

TEST_F(TemplateTest, ExpandsPlaceholdersAndAdvancesTheNumberOnce) {
  Variables.Set(Slot::Xa, "12.5");
  EXPECT_EQ(Expand("[n] G0 X[xa]"), "N10 G0 X12.5");
  EXPECT_EQ(Variables.Get(Slot::N), "11");
  // Both spellings name the same slot and show 11; the number moves on by one step for the line,
  // not by two.
  EXPECT_EQ(Expand("[n] [N] twice"), "N11 N11 twice");
  EXPECT_EQ(Variables.Get(Slot::N), "12");
  EXPECT_EQ(Expand("no number"), "no number");
  EXPECT_EQ(Variables.Get(Slot::N), "12");
}

TEST_F(TemplateTest, AdvancedNumbersLoseTheirLeadingZeros) {
  Variables.Set(Slot::N, "010");
  EXPECT_EQ(Expand("[n]"), "N010");
  EXPECT_EQ(Expand("[n]"), "N11");
}

TEST_F(TemplateTest, NamesAreFoundIgnoringCase) {
  Variables.Set(Slot::Xa, "1.5");
  Variables.Set(Slot::Bmpfile, "logo.bmp");
  EXPECT_EQ(Expand("X[XA] [xA] [BmpFile]"), "X1.5 1.5 logo.bmp");
}

TEST_F(TemplateTest, PlaceholderEdgeCases) {
  Variables.Set(Slot::Bmpfile, "a_very_long_picture_name.bmp");
  Variables.Set(Slot::Tnum, "1");
  struct Case {
    const char* Line;
    const char* Output;
  };
  // An unknown name is put back in brackets and then cut to 16 characters. The name with 21
  // letters is cut twice: to 16 letters by the split, then to the bracket and 15 letters by the
  // lookup.
  for (Case c : {Case{"[bmpfile]", "a_very_long_pict"},   // a replacement keeps 16 characters
                 Case{"[unknown] x", "[unknown] x"},       // a name no slot has passes unchanged
                 Case{"[Unknown]", "[Unknown]"},           // as written, not lowered
                 Case{"[abcdefghijklmno]", "[abcdefghijklmno"},  // 15 characters: the bracket is cut
                 Case{"[abcdefghijklmnopqrstu]", "[abcdefghijklmno"},
                 Case{"[]", "[]"}, Case{"a]b", "a]b"}, Case{"T[tnum] [", "T1 ["}, Case{"x [tnum", "x [tnum"},
                 Case{"[a[tnum]", "[a[tnum]"},             // "[" inside a name is part of it
                 Case{"", ""}}) {
    SCOPED_TRACE(c.Line);
    EXPECT_EQ(Expand(c.Line), c.Output);
  }
}

TEST_F(TemplateTest, NumericSlotsUseTheirGroupFormat) {
  LoadPostProcessorText("{format\r\n[xy]d1|\r\n[z]x1|d0|\r\n[f]d2|\r\n}\r\n", "test.pkp");
  ReadFormatSection(Sections, Variables, Format);
  Variables.Set(Slot::Xa, "1.25");
  Variables.Set(Slot::Zd, "-1.26");
  Variables.Set(Slot::F, "200");
  Variables.Set(Slot::Cs1, "1.25");
  // X is 12.5 rounded to 12 and divided by 10; Z is -1.26 times 10, or -12.6, rounded to -13 with
  // no decimals. cs1 comes out as stored.
  EXPECT_EQ(Expand("X[xa] Z[zd] F[f] [cs1]"), "X1.2 Z-13 F200 1.25");
}

TEST_F(TemplateTest, FailuresNameTheOffendingText) {
  struct Case {
    const char* Line;
    const char* Message;
  };
  Variables.Set(Slot::Ya, "1,5");
  for (Case c : {Case{"[xa]", "'' is not a valid floating point value"},
                 Case{"[ya]", "'1,5' is not a valid floating point value"},
                 Case{"[~~]", "'' is not a valid floating point value"},
                 Case{"[~~~~]", "'' is not a valid floating point value"}}) {
    SCOPED_TRACE(c.Line);
    EXPECT_EQ(ThrownMessage<ConvertError>([&] { Expand(c.Line); }), c.Message);
  }
  EXPECT_EQ(Expand("[~~~]"), "");  // the reserved text slot is simply empty
}

TEST_F(TemplateTest, ASequenceNumberThatIsNoWholeNumberFails) {
  Variables.Set(Slot::N, "");
  EXPECT_EQ(ThrownMessage<ConvertError>([&] { Expand("[n]"); }), "'' is not a valid integer value");
  Variables.Set(Slot::N, "1");
  Format.SequenceStep = "";
  EXPECT_THROW(Expand("[n]"), ConvertError);
  Variables.Set(Slot::N, "9223372036854775807");
  Format.SequenceStep = "1";
  EXPECT_THROW(Expand("[n]"), OverflowError);
  // The advance fails before the new number is stored, so the variable still holds the largest
  // signed 64-bit value.
  EXPECT_EQ(Variables.Get(Slot::N), "9223372036854775807");
}

struct SectionCase {
  const char* Name;
  std::vector<std::string> Lines;  // without the closing line
  TemplateFlags Flags;
  std::string Output;
};

class ConditionalSectionTest : public TemplateTest {
 protected:
  std::string WriteMoving(const SectionCase& c) {
    std::string text = "{moving\r\n";
    for (const std::string& line : c.Lines) text += line + "\r\n";
    // The brace ends the section and is itself the closing line that the writers leave out.
    LoadPostProcessorText(text + "}\r\n", "test.pkp");
    std::string out;
    WriteMovingSection(Scope(), out, c.Flags);
    return out;
  }
};

TEST_F(ConditionalSectionTest, ConditionalLinesChooseTheLinesWritten) {
  const TemplateFlags none{};
  // Flags in the order SameY, StrokeMove, StrokeInRun, DwellOn.
  const TemplateFlags sameY{true, false, false, false};
  const TemplateFlags stroke{false, true, false, false};
  const TemplateFlags dwell{false, false, false, true};
  // In the case with chained keywords, ifym drops Y and lands on ifsl, whose block is skipped up
  // to ifzt, whose block is skipped up to B. In the nested case the skip stops at the first endsl,
  // so T is written, and the second endsl goes as an end line.
  const std::vector<SectionCase> cases = {
      {"ifym with a new Y writes its next line", {"ifym", "A", "B"}, none, "A\r\nB\r\n"},
      {"ifym with the same Y drops its next line", {"ifym", "A", "B"}, sameY, "B\r\n"},
      {"ifym drops a conditional line as a plain line", {"ifym", "ifsl", "A", "endsl", "B"}, sameY,
       "A\r\nB\r\n"},
      {"ifym as the last line with the same Y", {"A", "ifym"}, sameY, "A\r\n"},
      {"ifym before the last line with the same Y", {"A", "ifym", "B"}, sameY, "A\r\n"},
      {"ifsl with a stroke writes its block", {"ifsl", "S", "endsl", "B"}, stroke, "S\r\nB\r\n"},
      {"ifsl without a stroke skips its block", {"ifsl", "S", "endsl", "B"}, none, "B\r\n"},
      {"ifsl skipped up to the last line", {"A", "ifsl", "S", "endsl"}, none, "A\r\n"},
      {"ifsl without its end line drops the rest", {"A", "ifsl", "S", "B"}, none, "A\r\n"},
      {"ifzt with the dwell on", {"ifzt", "G4", "endzt", "B"}, dwell, "G4\r\nB\r\n"},
      {"ifzt with the dwell off", {"ifzt", "G4", "endzt", "B"}, none, "B\r\n"},
      {"keywords chain in one pass", {"ifym", "Y", "ifsl", "S", "endsl", "ifzt", "D", "endzt", "B"}, sameY, "B\r\n"},
      {"nested blocks of one kind end at the first end line", {"ifsl", "ifsl", "S", "endsl", "T", "endsl", "B"},
       none, "T\r\nB\r\n"},
      {"end lines are never written", {"endless", "end", "A"}, none, "A\r\n"},
      {"keywords match in small letters at the start only", {"IFYM", " ifym", "Ifsl"}, sameY,
       "IFYM\r\n ifym\r\nIfsl\r\n"},
      {"text after a keyword is ignored", {"ifym G0", "A", "B"}, sameY, "B\r\n"},
      {"empty lines are written", {"", "A"}, none, "\r\nA\r\n"},
  };
  for (const SectionCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(WriteMoving(c), c.Output);
  }
}

TEST_F(ConditionalSectionTest, ADroppedLineDoesNotAdvanceTheNumber) {
  // The dropped line and the end line also hold [n], but neither is expanded, so X gets 10 and the
  // variable stops at 11.
  EXPECT_EQ(WriteMoving({"", {"ifym", "[n] Y", "[n] X", "end [n]"}, {true, false, false, false}, ""}), "N10 X\r\n");
  EXPECT_EQ(Variables.Get(Slot::N), "11");
}

TEST_F(ConditionalSectionTest, TheProgramEndTestsStrokesOfTheWholeRun) {
  LoadPostProcessorText("{pgmend\r\nifsl\r\nS\r\nendsl\r\nE\r\n}\r\n", "test.pkp");
  std::string out;
  // StrokeMove alone does not open the block here; StrokeInRun does in the second call.
  WriteProgramEndSection(Scope(), out, {false, true, false, false});
  EXPECT_EQ(out, "E\r\n");
  out.clear();
  WriteProgramEndSection(Scope(), out, {false, false, true, false});
  EXPECT_EQ(out, "S\r\nE\r\n");
}

TEST_F(ConditionalSectionTest, TheHeaderWritesConditionalWordsAsText) {
  LoadPostProcessorText("{header\r\nifym\r\nendless\r\n[n]\r\n}\r\n", "test.pkp");
  std::string out;
  WriteHeaderSection(Scope(), out);
  EXPECT_EQ(out, "ifym\r\nendless\r\nN10\r\n");
}

TEST_F(ConditionalSectionTest, ASectionNoFileSuppliedWritesNothing) {
  // With no lines there is no closing line either, and the writers have to stop before computing
  // its index.
  Sections = {};
  std::string out;
  WriteHeaderSection(Scope(), out);
  WriteMovingSection(Scope(), out, {});
  WriteProgramEndSection(Scope(), out, {});
  EXPECT_EQ(out, "");
}

}  // namespace
}  // namespace pelk
