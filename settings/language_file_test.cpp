// Language files: the layout of their lines, its limits and its line ends.

#include "settings/language_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/files.h"
#include "testing/temp_folder.h"

namespace pelk {
namespace {

using Lines = std::vector<std::string>;

std::string Join(const Lines& lines, const char* end = "\r\n") {
  std::string content;
  for (const std::string& line : lines) content += line + end;
  return content;
}

/// 70 lines, line n holding "t" and n.
Lines NumberedLines() {
  Lines lines;
  for (int n = 1; n <= 70; ++n) lines.push_back("t" + std::to_string(n));
  return lines;
}

TEST(DecodeLanguageFileTest, EachLineGoesToItsText) {
  Lines lines = NumberedLines();
  lines[33] = "anything";  // the markers are skipped whatever they hold
  lines[59] = "";
  const LanguageFileTexts texts = DecodeLanguageFile(Join(lines));
  for (std::size_t i = 0; i < CaptionLineCount; ++i) EXPECT_EQ(texts.Captions[i], "t" + std::to_string(i + 1));
  for (std::size_t i = 0; i < HintLineCount; ++i) EXPECT_EQ(texts.Hints[i], "t" + std::to_string(i + 35));
  const LanguageTexts& t = texts.Texts;
  EXPECT_EQ(Lines({t.PrefixPicture, t.PrefixPostProcessor, t.PrefixPixelSize, t.PrefixWorkArea, t.PrefixSettings}),
            Lines({"t29", "t30", "t31", "t32", "t33"}));
  EXPECT_EQ(texts.HintSwitchCaption, "t59");
  EXPECT_EQ(Lines({t.MsgDecimalOnly, t.MsgDigitsOnly, t.MsgSignedDecimalOnly, t.MsgNothingOpen, t.MsgPictureTooWide,
                   t.MsgProgramSaved, t.MsgAccessBlocked}),
            Lines({"t61", "t62", "t63", "t64", "t65", "t66", "t67"}));
  EXPECT_EQ(t.MsgNotOneBit, "t68\r\nt69");
  EXPECT_EQ(t.AboutText, "t70");
}

TEST(DecodeLanguageFileTest, TextsAreCutToTheirLimits) {
  Lines lines = NumberedLines();
  for (std::size_t n = 29; n <= 33; ++n) lines[n - 1] = std::string(20, 'p');
  for (std::size_t n = 61; n <= 67; ++n) lines[n - 1] = std::string(70, 'm');
  lines[69] = std::string(300, 'a');
  const LanguageTexts t = DecodeLanguageFile(Join(lines)).Texts;
  EXPECT_EQ(t.PrefixPicture, std::string(17, 'p'));
  EXPECT_EQ(t.PrefixPostProcessor, std::string(17, 'p'));
  EXPECT_EQ(t.PrefixPixelSize, std::string(20, 'p'));
  EXPECT_EQ(t.PrefixWorkArea, std::string(20, 'p'));
  EXPECT_EQ(t.PrefixSettings, std::string(17, 'p'));
  for (const std::string* message : {&t.MsgDecimalOnly, &t.MsgDigitsOnly, &t.MsgSignedDecimalOnly, &t.MsgNothingOpen,
                                     &t.MsgPictureTooWide, &t.MsgProgramSaved, &t.MsgAccessBlocked}) {
    EXPECT_EQ(*message, std::string(64, 'm'));
  }
  EXPECT_EQ(t.AboutText, std::string(300, 'a'));

  // MsgNotOneBit: line 68 cut to 80, then the line break and line 69, the whole cut to 80.
  struct Case { std::size_t First; std::size_t Second; std::string Expected; };
  for (const Case& c : {Case{10, 10, std::string(10, 'x') + "\r\n" + std::string(10, 'y')},
                        Case{70, 20, std::string(70, 'x') + "\r\n" + std::string(8, 'y')},
                        Case{79, 5, std::string(79, 'x') + "\r"}, Case{90, 5, std::string(80, 'x')},
                        Case{0, 0, "\r\n"}}) {
    SCOPED_TRACE(testing::Message() << c.First << " + " << c.Second);
    lines[67] = std::string(c.First, 'x');
    lines[68] = std::string(c.Second, 'y');
    EXPECT_EQ(DecodeLanguageFile(Join(lines)).Texts.MsgNotOneBit, c.Expected);
  }
}

TEST(DecodeLanguageFileTest, MissingLinesAreEmptyAndLinesAfterThe70thIgnored) {
  const LanguageFileTexts shortFile = DecodeLanguageFile(Join({"a", "b"}));
  EXPECT_EQ(shortFile.Captions[1], "b");
  EXPECT_EQ(shortFile.Captions[2], "");
  EXPECT_EQ(shortFile.Hints[0], "");
  EXPECT_EQ(shortFile.Texts.PrefixPicture, "");
  EXPECT_EQ(shortFile.Texts.MsgNotOneBit, "\r\n");  // two empty lines and their line break
  EXPECT_EQ(shortFile.Texts.AboutText, "");

  Lines lines = NumberedLines();
  for (std::size_t n = 71; n <= LanguageLineCount + 1; ++n) lines.push_back("t" + std::to_string(n));
  const LanguageTexts full = DecodeLanguageFile(Join(lines)).Texts;
  EXPECT_EQ(full.AboutText, "t70");
  EXPECT_EQ(full.*AddedTexts[0].Text, "t71");
  EXPECT_EQ(full.*AddedTexts[AddedTextCount - 1].Text, "t" + std::to_string(LanguageLineCount));
}

TEST(DecodeLanguageFileTest, AddedTextsMissingFromTheFileKeepTheirBuiltInTexts) {
  // Unlike the first 70 lines, which a shorter file empties.
  const LanguageTexts builtIn = DefaultLanguageTexts();
  for (std::size_t length : {std::size_t{2}, std::size_t{70}, std::size_t{72}}) {
    SCOPED_TRACE(length);
    Lines lines = NumberedLines();
    lines.resize(length);
    for (std::size_t n = 71; n <= length; ++n) lines[n - 1] = "t" + std::to_string(n);
    const LanguageTexts t = DecodeLanguageFile(Join(lines)).Texts;
    for (std::size_t i = 0; i < AddedTextCount; ++i) {
      const std::size_t n = 71 + i;
      EXPECT_EQ(t.*AddedTexts[i].Text, n <= length ? "t" + std::to_string(n) : builtIn.*AddedTexts[i].Text)
          << AddedTexts[i].Name;
    }
  }
}

TEST(DecodeLanguageFileTest, LineEndsAreCrCrLfOrLfAndBlanksStay) {
  struct Case { const char* Content; Lines FirstCaptions; };
  for (const Case& c : {Case{"a\nb\nc\n", {"a", "b", "c"}}, Case{"a\rb\r\nc", {"a", "b", "c"}},
                        Case{"  a \r\n\tb\t\r\n", {"  a ", "\tb\t", ""}}, Case{"a\r\nb\x1A" "c\r\n", {"a", "b", ""}},
                        Case{"a\n\nc", {"a", "", "c"}}}) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.Content)));
    const LanguageFileTexts texts = DecodeLanguageFile(c.Content);
    EXPECT_EQ(Lines(texts.Captions.begin(), texts.Captions.begin() + 3), c.FirstCaptions);
  }
}

TEST(EncodeLanguageFileTest, WritesTheLayoutWithItsMarkers) {
  const LanguageFileTexts texts = DecodeLanguageFile(Join(NumberedLines()));
  const std::string content = EncodeLanguageFile(texts);
  Lines expected = NumberedLines();
  expected[33] = "(-- ** HINTS **--)";
  expected[59] = "(--** Messages **--)";
  const LanguageTexts builtIn = DefaultLanguageTexts();
  for (const AddedText& added : AddedTexts) expected.push_back(builtIn.*added.Text);
  EXPECT_EQ(content, Join(expected));
  EXPECT_EQ(DecodeLanguageFile(content), texts);
}

TEST(EncodeLanguageFileTest, EveryTextKeepsItsLineWhateverMsgNotOneBitHolds) {
  // Texts cut to 80 characters may have lost their line break, or kept only its CR.
  struct Case { std::string NotOneBit; const char* Line68; const char* Line69; };
  const Case cases[] = {{"ab\r\ncd", "ab", "cd"}, {"ab", "ab", ""},     {"ab\r", "ab", ""},
                        {"\r\n", "", ""},         {"ab\ncd", "ab", "cd"}, {"", "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.NotOneBit));
    LanguageFileTexts texts = DecodeLanguageFile(Join(NumberedLines()));
    texts.Texts.MsgNotOneBit = c.NotOneBit;
    const Lines lines = SplitTextLines(EncodeLanguageFile(texts));
    ASSERT_EQ(lines.size(), LanguageLineCount);
    EXPECT_EQ(lines[67], c.Line68);
    EXPECT_EQ(lines[68], c.Line69);
    EXPECT_EQ(lines[69], "t70");
  }
}

}  // namespace
}  // namespace pelk

namespace pelk {
namespace {

TEST(TextsAreHungarianTest, TheBuiltInTextsAreAndTheEnglishFileIsNot) {
  EXPECT_TRUE(TextsAreHungarian(DefaultLanguageTexts()));
  const LanguageFileTexts english =
      DecodeLanguageFile(ReadBinaryFile(std::filesystem::path(PELK_SOURCE_DIR) / "examples" / "LangFile.txt"));
  EXPECT_FALSE(TextsAreHungarian(english.Texts));
  // A Hungarian file with a text or two of its own is still Hungarian.
  LanguageTexts edited = DefaultLanguageTexts();
  edited.PrefixPicture = " Fotó: ";
  edited.AboutText = "Pelk";
  EXPECT_TRUE(TextsAreHungarian(edited));
}

}  // namespace
}  // namespace pelk
