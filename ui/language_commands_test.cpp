// The language texts: LangFile.txt applied at start, Labels.txt written from the texts in
// use, and the sample English translation.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bitmap/bitmap_reader.h"
#include "model/files.h"
#include "model/language_texts.h"
#include "model/picture_state.h"
#include "settings/settings_record.h"
#include "ui/start_test_fixture.h"

namespace pelk {
namespace {

namespace fs = std::filesystem;

using Lines = std::vector<std::string>;

std::string Join(const Lines& lines, const char* end = "\r\n") {
  std::string content;
  for (const std::string& line : lines) content += line + end;
  return content;
}

// Labels.txt of a start without a language file, line by line (UTF-8 here): the first
// layout's lines; the added texts follow them.
const char* const DefaultLines[FirstLayoutLineCount] = {
    "Szerszám:", "Fordulat:", "XY előtolás:", "Z előtolás:", "Sorismétlés:", "Csúsztatás:", "X  raszter:",
    "Y  raszter:", "Z bizt. szint:", "Z fúr. mélys.:", "X alap poz.:", "Y alap poz.:", "Z alap poz.:", "M04",
    "M03", "M05", "M08", "M07", "M09", "Z időzítés:", "Gyorsulás:", "CS2:", "CS1:", "CS3:",
    "Becsült megmunkálási idő:", "Gyorsmenet:", "XY időszorzó:", "Z időszorzó:",
    " Kép: ", " Posztp.:", " Kép pixelmérete: ", " Munkaterület: ", " Konf.:",
    "(-- ** HINTS **--)",
    "Nullpont helyzete", "Megmunkálás iránya", "Megmunkálandó szín (fehér vagy fekete)",
    "Szomszédos pontok megmunkálási módja", "Szerszám és technológia", "Megmunkálási mozgás jellemzők",
    "Alapállás koordinátái", "Főorsó funkciók", "Hűtés funkciók", "Szabad funkciók (Poszprocesszornak)",
    "Gyorsulás és sebesség adatok", "Elmentett beállítás megnyitása", "G-Kód generálás", "Beállítás mentése",
    "Kilépés", "Információ", "BMP megnyitás", "Posztprocesszor kiválasztása",
    "Aktuális nyelvi szövegek mentése (Labels.txt)", "Minden BMP sort ismétel az adott eltolással",
    "XY mozgások idejének szorzója", "Z mozgások idejének szorzója", "(Nap : Óra : Perc : Másodp.)", "Nyújtás",
    "Segédszöveg",
    "(--** Messages **--)",
    "Csak számjegy és tizedespont megengedett!", "Csak számjegy megengedett!",
    "Csak számjegy, előjel és tizedespont megengedett!", "Kép vagy posztprocesszor nincs megnyitva!",
    "Max. 65535 pixel széles kép nyitható meg!", "Kód sikeresen mentve.", "Hozzáférést valami akadályozza!",
    "  Nem 1 bites BMP formátum!", " A kimenet nem lesz megfelelő!",
    "Időnként nézz be ide: https://pelk.example.org"};

Lines DefaultFileLines() {
  Lines lines;
  for (const char* line : DefaultLines) lines.push_back(W(line));
  const LanguageTexts builtIn = DefaultLanguageTexts();
  for (const AddedText& added : AddedTexts) lines.push_back(builtIn.*added.Text);
  return lines;
}

/// Every text the user sees of the language file, Label35 and Label36 included.
void ExpectTextsInUse(TMainForm& form, const LanguageFileTexts& expected) {
  EXPECT_EQ(form.LanguageTextsInUse(), expected);
  EXPECT_EQ(form.Label35.Hint(), expected.Hints[20]);
  EXPECT_EQ(form.Label36.Hint(), expected.Hints[21]);
}

TEST_F(StartTest, LabelsOfADefaultStartHoldTheDefaultsAndReproduceThem) {
  RunningProgram& p = Start();
  p.User.Clicks(p.Form.Panel9);
  const std::string written = ReadFile("Labels.txt");
  EXPECT_EQ(written, Join(DefaultFileLines()));
  EXPECT_TRUE(p.Fake.Log.empty());  // no message

  // The picture writes the same file; in the current folder, which a dialog moved.
  const fs::path postProcessor = WriteFile("pp/mill.pkp", SmallPostProcessor);
  p.Fake.AnswerOpen(postProcessor);
  p.User.Clicks(p.Form.SpeedButton9);
  p.User.Clicks(p.Form.Image6);
  EXPECT_EQ(ReadFile("pp/Labels.txt"), written);

  WriteFile("LangFile.txt", written);
  RunningProgram& next = Start();
  EXPECT_TRUE(next.Fake.Log.empty());
  ExpectTextsInUse(next.Form, DefaultLanguageFileTexts());
  EXPECT_EQ(Texts.MsgNotOneBit, W("  Nem 1 bites BMP formátum!\r\n A kimenet nem lesz megfelelő!"));
}

TEST_F(StartTest, ALanguageFileOf28LinesReplacesTheCaptionsAndEmptiesTheRest) {
  Lines lines;
  for (int n = 1; n <= 28; ++n) lines.push_back("Caption " + std::to_string(n));
  WriteFile("LangFile.txt", Join(lines));
  RunningProgram& p = Start();
  LanguageFileTexts expected;
  for (std::size_t i = 0; i < CaptionLineCount; ++i) expected.Captions[i] = lines[i];
  expected.Texts.MsgNotOneBit = "\r\n";  // its two empty lines with the line break between them
  const LanguageTexts builtIn = DefaultLanguageTexts();
  for (const AddedText& added : AddedTexts) expected.Texts.*added.Text = builtIn.*added.Text;  // kept
  ExpectTextsInUse(p.Form, expected);
  EXPECT_EQ(p.Form.label1.Caption(), "Caption 1");
  EXPECT_EQ(p.Form.Label36.Caption(), "Caption 28");
  EXPECT_EQ(p.Form.SpeedButton5.Hint(), "");
  EXPECT_EQ(p.Form.CheckBox23.Caption(), "");
  // Not replaceable: the estimate, the axis labels.
  EXPECT_EQ(p.Form.Label31.Caption(), " 0:00:00:00");
  EXPECT_EQ(p.Form.Label28.Caption(), "X:");
  EXPECT_TRUE(p.Fake.Log.empty());
}

TEST_F(StartTest, PrefixesAreCutToTheirLengthsAndBlanksAreKept) {
  Lines lines = DefaultFileLines();
  lines[0] = "  Tool:  ";
  for (std::size_t n = 29; n <= 33; ++n) lines[n - 1] = " prefix of twenty  ";  // 20 characters
  lines[32] += "x";
  lines[32].erase(0, 1);
  WriteFile("LangFile.txt", Join(lines));
  WriteFile("Pelk.init", EncodeSettingsRecord(RecordOfParameters(DefaultParameters())));
  RunningProgram& p = Start();
  EXPECT_EQ(p.Form.label1.Caption(), "  Tool:  ");
  EXPECT_EQ(Texts.PrefixPicture, " prefix of twenty");
  EXPECT_EQ(Texts.PrefixPostProcessor, " prefix of twenty");
  EXPECT_EQ(Texts.PrefixPixelSize, " prefix of twenty  ");
  EXPECT_EQ(Texts.PrefixWorkArea, " prefix of twenty  ");
  EXPECT_EQ(p.Form.StatusBar1.PanelText(1), "prefix of twenty Pelk.init");
}

TEST_F(StartTest, ALanguageFileWithLineFeedsOnlyIsReadLineByLine) {
  WriteFile("LangFile.txt", Join(DefaultFileLines(), "\n"));
  RunningProgram& p = Start();
  ExpectTextsInUse(p.Form, DefaultLanguageFileTexts());
  EXPECT_TRUE(p.Fake.Log.empty());
}

TEST_F(StartTest, ReplacedTextsAreShownWhereverTheyAreUsed) {
  Lines lines = DefaultFileLines();
  for (std::size_t n = 29; n <= 33; ++n) lines[n - 1] = "P" + std::to_string(n) + ":";
  for (std::size_t n = 61; n <= 70; ++n) lines[n - 1] = "M" + std::to_string(n);
  WriteFile("LangFile.txt", Join(lines));
  WriteFile("Pelk.init", EncodeSettingsRecord(RecordOfParameters(DefaultParameters())));
  const fs::path postProcessor = WriteFile("pp/mill.pkp", SmallPostProcessor);
  WriteFile("InitDirs.dirs", "\r\n\r\n\r\n\r\n" + postProcessor.string() + "\r\n");
  BmpSpec eightBit = OneBitBmp({"01", "10"});
  eightBit.BitCount = 8;
  const fs::path picture = WriteFile("pics/grey.bmp", BuildBmp(eightBit));
  BmpSpec wide = OneBitBmp({});
  wide.Width = 70000;
  wide.Height = 1;
  wide.Extra.assign(RowStride(70000), '\0');  // its one row, blank
  const fs::path widePicture = WriteFile("pics/wide.bmp", BuildBmp(wide));

  RunningProgram& p = Start();
  EXPECT_EQ(p.Form.StatusBar1.PanelText(1), "P33:Pelk.init");
  EXPECT_EQ(p.Form.StatusBar2.PanelText(0), "P30:mill.pkp");
  p.User.Clicks(p.Form.SpeedButton2);  // no picture yet
  p.User.Types(p.Form.Edit9, "q");
  p.User.Types(p.Form.Edit1, "q");
  p.User.Types(p.Form.Edit11, "q");
  p.Fake.AnswerOpen(widePicture);
  p.User.Clicks(p.Form.SpeedButton8);
  p.Fake.AnswerOpen(picture);
  p.Fake.AnswerConversion([](ConversionWindow&) { return true; });
  p.User.Clicks(p.Form.SpeedButton8);
  const std::string raster = p.Form.State.Picture.PicturePath;
  EXPECT_EQ(p.Form.StatusBar2.PanelText(1), "P29:grey.bmp");
  EXPECT_EQ(p.Form.StatusBar1.PanelText(2), "P31:2x2");
  EXPECT_EQ(p.Form.StatusBar1.PanelText(3), "P32:1x1");
  p.Fake.AnswerSave(Folder.Path() / "out");
  p.User.Clicks(p.Form.SpeedButton2);
  p.User.Clicks(p.Form.SpeedButton7);
  EXPECT_EQ(p.Form.Edit9.Reason(), "M61");
  EXPECT_EQ(p.Form.Edit1.Reason(), "M62");
  EXPECT_EQ(p.Form.Edit11.Reason(), "M63");
  // The grey picture is converted, so M68 and M69, the one-bit warning, are not shown.
  const std::string filter = "OpenFileDialog: " + Texts.FilterAllPictures + "|" + Texts.FilterPicture + "|" +
                             Texts.FilterAllFiles;
  EXPECT_EQ(p.Fake.Log, (Lines{"MessageDlg Warning: M64", "Beep", "Beep", "Beep", filter, "MessageDlg Warning: M65",
                               filter, "ConversionWindow: " + Texts.ConversionCaption, "ConversionWindow: Ok",
                               "LoadPreview: " + raster, "SaveFileDialog: " + W("G-kód fájl  (*.nc)|*.nc"), "Beep",
                               "ShowMessage: M66", "ShowMessage: M70"}));
  EXPECT_TRUE(p.Fake.Exceptions.empty());
}

TEST_F(StartTest, ALanguageFileOfTheFirstLayoutKeepsTheAddedTextsBuiltIn) {
  // A translation made before the added texts existed: its 70 lines apply, the added texts
  // keep their built-in texts, and Labels.txt then writes every line.
  Lines lines = DefaultFileLines();
  lines.resize(FirstLayoutLineCount);
  lines[0] = "Tool:";
  lines[61] = "Digits only!";
  WriteFile("LangFile.txt", Join(lines));
  RunningProgram& p = Start();
  EXPECT_EQ(p.Form.label1.Caption(), "Tool:");
  EXPECT_EQ(Texts.MsgDigitsOnly, "Digits only!");
  EXPECT_EQ(Texts.FilterPicture, "1 Bites Bitmap (*.bmp)|*.bmp");
  p.User.Clicks(p.Form.Panel9);
  Lines expected = DefaultFileLines();
  expected[0] = "Tool:";
  expected[61] = "Digits only!";
  EXPECT_EQ(SplitTextLines(ReadFile("Labels.txt")), expected);
}

TEST_F(StartTest, LabelsThatCannotBeWrittenLeaveWhatWasThere) {
  RunningProgram& p = Start();
  WriteFile("Labels.txt/kept", "kept");
  p.User.Clicks(p.Form.Panel9);
  ASSERT_EQ(p.Fake.Exceptions.size(), 1u);
  EXPECT_NE(p.Fake.Exceptions[0].find("Labels.txt"), std::string::npos);
  EXPECT_EQ(ReadFile("Labels.txt/kept"), "kept");
  EXPECT_EQ(Entries(), std::vector<std::string>{"Labels.txt"});  // no temporary file left
}

TEST_F(StartTest, ALongMsgNotOneBitKeepsEveryLineOfLabelsInPlace) {
  // Line 68 of 90 characters: the message is cut to 80 and has lost its line break.
  Lines lines = DefaultFileLines();
  lines[67] = std::string(90, 'n');
  WriteFile("LangFile.txt", Join(lines));
  RunningProgram& p = Start();
  EXPECT_EQ(Texts.MsgNotOneBit, std::string(80, 'n'));
  p.User.Clicks(p.Form.Panel9);
  const Lines written = SplitTextLines(ReadFile("Labels.txt"));
  ASSERT_EQ(written.size(), LanguageLineCount);
  EXPECT_EQ(written[67], std::string(80, 'n'));
  EXPECT_EQ(written[68], "");
  EXPECT_EQ(written[69], W("Időnként nézz be ide: https://pelk.example.org"));
}

TEST_F(StartTest, TheSampleTranslationTurnsEveryTextToEnglish) {
  const std::string sample = ReadBinaryFile(fs::path(PELK_SOURCE_DIR) / "examples" / "LangFile.txt");
  ASSERT_EQ(SplitTextLines(sample).size(), LanguageLineCount);
  // CR LF after every line and nowhere else; plain ASCII, which Windows-1250 holds as it is.
  EXPECT_EQ(std::count(sample.begin(), sample.end(), '\n'), static_cast<std::ptrdiff_t>(LanguageLineCount));
  EXPECT_EQ(std::count(sample.begin(), sample.end(), '\r'), static_cast<std::ptrdiff_t>(LanguageLineCount));
  EXPECT_EQ(sample.substr(sample.size() - 2), "\r\n");
  EXPECT_TRUE(std::all_of(sample.begin(), sample.end(), [](char c) { return c > 0; }));

  WriteFile("LangFile.txt", sample);
  RunningProgram& p = Start();
  EXPECT_TRUE(p.Fake.Log.empty());
  const LanguageFileTexts english = p.Form.LanguageTextsInUse();
  const LanguageFileTexts hungarian = DefaultLanguageFileTexts();
  EXPECT_EQ(p.Form.ShortestOrderBox.Caption(), "Shortest path");  // an added text on a control
  for (std::size_t i = 0; i < CaptionLineCount; ++i) {
    SCOPED_TRACE(english.Captions[i]);
    // The spindle and coolant codes and the free texts' names are the same in every language.
    const bool code = (i >= 13 && i <= 18) || (i >= 21 && i <= 23);
    EXPECT_EQ(english.Captions[i] == hungarian.Captions[i], code);
    EXPECT_FALSE(english.Captions[i].empty());
  }
  for (std::size_t i = 0; i < HintLineCount; ++i) {
    SCOPED_TRACE(english.Hints[i]);
    EXPECT_NE(english.Hints[i], hungarian.Hints[i]);
    EXPECT_FALSE(english.Hints[i].empty());
  }
  EXPECT_EQ(p.Form.Label35.Hint(), english.Hints[20]);
  EXPECT_EQ(p.Form.Label36.Hint(), english.Hints[21]);
  EXPECT_NE(english.HintSwitchCaption, hungarian.HintSwitchCaption);
  const LanguageTexts& e = english.Texts;
  const LanguageTexts& h = hungarian.Texts;
  const std::pair<const std::string*, const std::string*> texts[] = {
      {&e.PrefixPicture, &h.PrefixPicture},   {&e.PrefixPostProcessor, &h.PrefixPostProcessor},
      {&e.PrefixPixelSize, &h.PrefixPixelSize}, {&e.PrefixWorkArea, &h.PrefixWorkArea},
      {&e.PrefixSettings, &h.PrefixSettings}, {&e.MsgDecimalOnly, &h.MsgDecimalOnly},
      {&e.MsgDigitsOnly, &h.MsgDigitsOnly},   {&e.MsgSignedDecimalOnly, &h.MsgSignedDecimalOnly},
      {&e.MsgNothingOpen, &h.MsgNothingOpen}, {&e.MsgPictureTooWide, &h.MsgPictureTooWide},
      {&e.MsgProgramSaved, &h.MsgProgramSaved}, {&e.MsgAccessBlocked, &h.MsgAccessBlocked},
      {&e.MsgNotOneBit, &h.MsgNotOneBit},     {&e.AboutText, &h.AboutText}};
  for (const auto& [translated, original] : texts) {
    SCOPED_TRACE(*translated);
    EXPECT_NE(*translated, *original);
  }
  for (const AddedText& added : AddedTexts) {
    SCOPED_TRACE(added.Name);
    EXPECT_NE(e.*added.Text, h.*added.Text);
    EXPECT_FALSE((e.*added.Text).empty());
  }
  // Nothing was cut: the sample written back is the sample.
  p.User.Clicks(p.Form.Panel9);
  EXPECT_EQ(ReadFile("Labels.txt"), sample);
}

}  // namespace
}  // namespace pelk
