/*
 * Runs small format sections through the real loader and ReadFormatSection, then checks the
 * FormatState and job variable n that come out. Several Apply calls within one test work on the
 * same store, variables and format, which is how the tests tell what a reading resets from what it
 * keeps. Number formats are read through SlotFormats, so the copy from group to slot is checked
 * along with the parsing.
 */
#include "postprocessor/format_settings.h"

#include <gtest/gtest.h>

#include "postprocessor/post_processor_file.h"

namespace pelk {
namespace {

class FormatSettingsTest : public ::testing::Test {
 protected:
  // Loads a format section of the given lines and applies it.
  void Apply(const std::vector<std::string>& lines) {
    std::string text = "{format\r\n";
    for (const std::string& line : lines) text += line + "\r\n";
    // The closing line takes one of the section's 10 places, so a test can pass at most nine lines
    // before the load throws.
    LoadPostProcessorText(text + "}\r\n", "test.pkp", Sections);
    ReadFormatSection(Sections, Variables, Format);
  }
  SectionStore Sections;
  JobVariables Variables;
  FormatState Format;
};

TEST_F(FormatSettingsTest, WithoutSettingLinesTheDefaultsHoldAndTheRestStays) {
  Format.OutputExtension = "nc";
  Format.SequenceStep = "5";
  // Differs from the default in both members, so the checks below fail unless the reading resets
  // the group. The extension and the step have no line here and must survive.
  Format.XY = {7, 7};
  Apply({"a comment"});
  EXPECT_EQ(Format.SlotFormats[Slot::Xa].Decimals, 3);
  EXPECT_EQ(Format.SlotFormats[Slot::Xa].ScaleExponent, 0);
  EXPECT_EQ(Format.SlotFormats[Slot::Zd].Decimals, 3);
  EXPECT_EQ(Format.SlotFormats[Slot::F].Decimals, 0);
  EXPECT_EQ(Format.OutputExtension, "nc");
  EXPECT_EQ(Format.SequenceStep, "5");
}

TEST_F(FormatSettingsTest, TheExtensionIsTheRestOfTheLineCutTo23) {
  struct Case {
    const char* Line;
    const char* Extension;
  };
  // The space after the tag belongs to the extension. The 30 characters of the long case are cut
  // after the 23rd, "w". The tag must open the line in small letters, so the last two cases apply
  // nothing.
  for (Case c : {Case{"[ext]nc", "nc"}, Case{"[ext] nc", " nc"}, Case{"[ext]", ""},
                 Case{"[ext]abcdefghijklmnopqrstuvwxyz0123", "abcdefghijklmnopqrstuvw"}, Case{"[EXT]tap", "keep"},
                 Case{" [ext]tap", "keep"}}) {
    SCOPED_TRACE(c.Line);
    // Set again for each case, because Format lives through the whole loop and would otherwise
    // still hold the previous case's extension.
    Format.OutputExtension = "keep";
    Apply({c.Line});
    EXPECT_EQ(Format.OutputExtension, c.Extension);
  }
}

TEST_F(FormatSettingsTest, SequenceFieldsTakeTheLetterAndTheDigits) {
  struct Case {
    const char* Line;
    const char* Letter;
    const char* Start;
    const char* Step;
  };
  // Only the first character of the first field is the letter, so "N10" gives "N". The other
  // fields keep their digits alone: "-5" becomes "5" and "1 0" becomes "10", and 27 digits are cut
  // to the first 23. Values carry over from case to case, so the empty ones expected for short
  // lines also show that a missing field clears what was there.
  for (Case c : {Case{"[seq]N|10|5|", "N", "10", "5"}, Case{"[seq]|1|1|", "", "1", "1"},
                 Case{"[seq]N10|20|1|", "N", "20", "1"}, Case{"[seq]N|-5|1|", "N", "5", "1"},
                 Case{"[seq]N|1 0|1|", "N", "10", "1"}, Case{"[seq]N|10|2|ignored", "N", "10", "2"},
                 Case{"[seq]N|||", "N", "", ""}, Case{"[seq]N|10", "N", "10", ""}, Case{"[seq]N|10|2", "N", "10", "2"},
                 Case{"[seq]N", "N", "", ""}, Case{"[seq]", "", "", ""},
                 Case{"[seq]N|123456789012345678901234567|1|", "N", "12345678901234567890123", "1"}}) {
    SCOPED_TRACE(c.Line);
    Apply({c.Line});
    EXPECT_EQ(Format.SequenceLetter, c.Letter);
    EXPECT_EQ(Format.SequenceStart, c.Start);
    EXPECT_EQ(Format.SequenceStep, c.Step);
    EXPECT_EQ(Variables.Get(Slot::N), c.Start);  // n is set to the start at once
  }
}

TEST_F(FormatSettingsTest, NumberFormatItemsUseTwoCharacters) {
  struct Case {
    std::vector<std::string> Lines;
    NumberFormat XY;
  };
  // The expected pair is the exponent, then the decimals. An item counts by its first two
  // characters: "x12" gives 1, while in " x3" the space stands where the letter should be. Two
  // "[xy]" lines add up, the later one winning per setting: d2, then d4 and x1, end as {1, 4}.
  for (const Case& c : {Case{{"[xy]x3|d2|"}, {3, 2}}, Case{{"[xy]X3|D2|"}, {3, 2}}, Case{{"[XY]x3|"}, {0, 3}},
                        Case{{"[xy] x3|"}, {0, 3}}, Case{{"[xy]x12|"}, {1, 3}}, Case{{"[xy]xa|q5||"}, {0, 3}},
                        Case{{"[xy]d2|", "[xy]d4|x1|"}, {1, 4}}, Case{{"[xy]x2|d1"}, {2, 1}}}) {
    SCOPED_TRACE(c.Lines[0]);
    Apply(c.Lines);
    EXPECT_EQ(Format.SlotFormats[Slot::Xmax].ScaleExponent, c.XY.ScaleExponent);
    EXPECT_EQ(Format.SlotFormats[Slot::Xmax].Decimals, c.XY.Decimals);
    EXPECT_EQ(Format.SlotFormats[Slot::Zmax].Decimals, 3);  // another group is untouched
  }
}

TEST_F(FormatSettingsTest, EachTagSetsItsOwnGroup) {
  // The two lines use decimals that differ from each other and from the defaults of all groups, so
  // a value landing in the wrong group shows.
  Apply({"[z]d1|", "[f]x1|d2|"});
  for (int slot : {Slot::Za, Slot::Zh, Slot::Reserved8, Slot::Zd, Slot::Zmin, Slot::Zmax}) {
    EXPECT_EQ(Format.SlotFormats[slot].Decimals, 1) << slot;
  }
  for (int slot : {Slot::F, Slot::Reserved24, Slot::Fz}) {
    EXPECT_EQ(Format.SlotFormats[slot].Decimals, 2) << slot;
    EXPECT_EQ(Format.SlotFormats[slot].ScaleExponent, 1) << slot;
  }
  for (int slot : {Slot::Xa, Slot::Ya, Slot::Xh, Slot::Yh, Slot::Sl, Slot::Xmin, Slot::Ymin, Slot::Xmax, Slot::Ymax}) {
    EXPECT_EQ(Format.SlotFormats[slot].Decimals, 3) << slot;
  }
}

TEST_F(FormatSettingsTest, ALineWithABraceEndsTheReading) {
  // The loader ends a section only at a line that begins with "}", so all three lines are stored.
  // The reader stops at a brace anywhere in a line, so neither "n}c" nor "b" is applied.
  Apply({"[ext]a", "[ext]n}c", "[ext]b"});
  EXPECT_EQ(Format.OutputExtension, "a");
}

TEST_F(FormatSettingsTest, TheGroupFormatsStartFromTheirDefaultsEveryTime) {
  Apply({"[xy]d5|"});
  EXPECT_EQ(Format.SlotFormats[Slot::Xa].Decimals, 5);
  // The section now holds just its closing line, which replaces the stored "[xy]" line.
  Apply({});
  EXPECT_EQ(Format.SlotFormats[Slot::Xa].Decimals, 3);
}

TEST_F(FormatSettingsTest, AStoreAndAFormatOfTheirOwnLeaveTheRunsAlone) {
  Format.OutputExtension = "run";
  Variables.Set(Slot::N, "7");
  SectionStore store;
  LoadPostProcessorText("{format\r\n[ext]nc\r\n[seq]N|10|5|\r\n[seq]N|20|5|\r\n}\r\n", "own.pkp", store);
  FormatState own;
  EXPECT_EQ(ApplyFormatSection(store, own), "20");  // the last line's start
  EXPECT_EQ(own.OutputExtension, "nc");
  EXPECT_EQ(own.SequenceStep, "5");
  // Loading into the same store replaces its format section, so the "[seq]" lines are gone and no
  // start is returned.
  LoadPostProcessorText("{format\r\n[xy]d1|\r\n}\r\n", "own.pkp", store);
  EXPECT_EQ(ApplyFormatSection(store, own), std::nullopt);
  EXPECT_EQ(own.OutputExtension, "nc");  // kept without its line
  EXPECT_EQ(own.SlotFormats[Slot::Xa].Decimals, 1);

  // The calls above were given none of the fixture's objects, so these must be as the test set
  // them.
  EXPECT_TRUE(Sections[Section::Format].empty());
  EXPECT_EQ(Format.OutputExtension, "run");
  EXPECT_EQ(Variables.Get(Slot::N), "7");
}

}  // namespace
}  // namespace pelk
