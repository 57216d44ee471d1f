// The program's start (the window's creation handler with the files of the start folder)
// and its exit command.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/picture_state.h"
#include "settings/directory_memory.h"
#include "settings/settings_record.h"
#include "ui/start_test_fixture.h"

namespace pelk {
namespace {

namespace fs = std::filesystem;

using Names = std::vector<std::string>;

// The bytes of a settings file holding the built-in defaults, made by the same encoder the tests
// use to lay out Pelk.init, so a file can be compared whole.
std::string DefaultSettingsBytes() { return EncodeSettingsRecord(RecordOfParameters(DefaultParameters())); }

/// The first `count` lines of CR LF text, with their ends.
std::string FirstLines(const std::string& text, std::size_t count) {
  std::size_t end = 0;
  // Each search starts just after the previous line's end. The text must hold at least `count` CR
  // LF pairs: find's npos plus 2 would wrap round to 1 and the count would go on from the front.
  for (std::size_t i = 0; i < count; ++i) end = text.find("\r\n", end) + 2;
  return text.substr(0, end);
}

bool AllPanelsEmpty(const TMainForm& form) {
  for (const StatusBar* bar : {&form.StatusBar1, &form.StatusBar2}) {
    for (const StatusPanel& panel : bar->Panels()) {
      if (!panel.Text.empty()) return false;
    }
  }
  return true;
}

// With no file present, FormCreate skips all its reads, so what shows must equal the defaults of a
// freshly made form, and the log of the scripted platform stays empty.
TEST_F(StartTest, AFirstStartInAnEmptyFolderShowsTheDefaults) {
  RunningProgram& p = Start();
  const ParameterSet defaults = DefaultParameters();
  const ParameterSet shown = p.Form.ReadParametersSilently();
  EXPECT_EQ(shown.Edits, defaults.Edits);
  EXPECT_EQ(shown.Boxes, defaults.Boxes);
  EXPECT_TRUE(AllPanelsEmpty(p.Form));
  EXPECT_FALSE(p.Form.State.PostProcessorLoaded);
  EXPECT_FALSE(p.Form.State.SettingsLoaded);
  EXPECT_EQ(p.Form.State.Directories, DirectoryMemory{});
  EXPECT_EQ(p.Form.LanguageTextsInUse(), DefaultLanguageFileTexts());
  EXPECT_TRUE(p.Fake.Log.empty());
  EXPECT_TRUE(Entries().empty());  // a start writes nothing

  // Every dialog opens where the platform chooses.
  for (SpeedButton* button : {&p.Form.SpeedButton8, &p.Form.SpeedButton9, &p.Form.SpeedButton1}) {
    // The fake platform's answer has to be queued before the click, because the dialog is asked
    // for and answered within it.
    p.Fake.CancelOpen();
    p.User.Clicks(*button);
  }
  p.Fake.CancelSave();
  p.User.Clicks(p.Form.SpeedButton3);
  for (const DialogRequest& request : p.Fake.Dialogs) EXPECT_EQ(request.Dialog.InitialDir, fs::path());
}

// How one of the three files of the start folder is present.
enum class Kind { Good, Missing, Short, Unreadable };

// FormCreate reads LangFile.txt, then Pelk.init, then InitDirs.dirs. Each case damages one of the
// three and checks that the steps before it took effect and, after a failure, that the later ones
// never ran.
TEST_F(StartTest, EachFileIsReadWhenItExistsAndAFailureEndsTheStartAtItsStep) {
  const fs::path postProcessor = Folder.Path() / "pp" / "mill.pkp";
  LanguageFileTexts language = DefaultLanguageFileTexts();
  language.Captions[0] = "Tool:";
  language.Texts.PrefixSettings = " Settings:";
  language.Texts.PrefixPostProcessor = " PP:";
  language.Texts.MsgAccessBlocked = "Blocked!";
  ParameterSet stored = DefaultParameters();
  // Differs from the default "1", so the text of Edit1 tells whether Pelk.init was applied.
  stored.Edits[1] = "7";
  // In the order of the file's lines: four folders, then the post-processor's full path, which the
  // start opens.
  const DirectoryMemory remembered{"pics", "pp", "out", "set", postProcessor.string()};

  struct Expected {
    bool Language;               // label1 shows the language file's caption
    const char* SettingsPanel;   // second panel of StatusBar1
    bool Loaded;                 // Pelk.init applied
    DirectoryMemory Entries;
    const char* PostProcessorPanel;  // empty: not loaded
    std::size_t Exceptions;
    bool Blocked;                // MsgAccessBlocked shown in an error box
  };
  struct Case { const char* File; Kind How; Expected Then; };
  const DirectoryMemory none{};
  const DirectoryMemory firstThree{"pics", "pp", "out", "", ""};
  // A missing file only skips its own step. An unreadable LangFile.txt throws, so nothing after it
  // is read: both panels stay empty and one exception is counted. A damaged Pelk.init is still
  // named in its panel, but its values are not applied and the folders are not read. An unreadable
  // InitDirs.dirs throws nothing; it is reported in a box instead.
  const Case cases[] = {
      {"LangFile.txt", Kind::Good, {true, " Settings:Pelk.init", true, remembered, " PP:mill.pkp", 0, false}},
      {"LangFile.txt", Kind::Missing, {false, " Konf.:Pelk.init", true, remembered, " Posztp.:mill.pkp", 0, false}},
      // 28 lines: the prefixes are empty from then on.
      {"LangFile.txt", Kind::Short, {true, "Pelk.init", true, remembered, "mill.pkp", 0, false}},
      {"LangFile.txt", Kind::Unreadable, {false, "", false, none, "", 1, false}},
      {"Pelk.init", Kind::Missing, {true, "", false, remembered, " PP:mill.pkp", 0, false}},
      {"Pelk.init", Kind::Short, {true, " Settings:Pelk.init", false, none, "", 1, false}},
      {"Pelk.init", Kind::Unreadable, {true, " Settings:Pelk.init", false, none, "", 1, false}},
      {"InitDirs.dirs", Kind::Missing, {true, " Settings:Pelk.init", true, none, "", 0, false}},
      {"InitDirs.dirs", Kind::Short, {true, " Settings:Pelk.init", true, firstThree, "", 0, false}},
      {"InitDirs.dirs", Kind::Unreadable, {true, " Settings:Pelk.init", true, none, "", 0, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.File << " " << static_cast<int>(c.How));
    // Entries returns a finished list, so deleting does not disturb a running directory iteration.
    // remove_all is needed because an earlier case may have left a folder under a file's name.
    for (const std::string& name : Entries()) fs::remove_all(Folder.Path() / name);
    WriteFile("pp/mill.pkp", SmallPostProcessor);
    WriteFile("LangFile.txt", EncodeLanguageFile(language));
    WriteFile("Pelk.init", EncodeSettingsRecord(RecordOfParameters(stored)));
    WriteFile("InitDirs.dirs", EncodeDirectoryMemory(remembered));
    const fs::path file = Folder.Path() / c.File;
    if (c.How == Kind::Missing || c.How == Kind::Unreadable) fs::remove(file);
    // A folder under the file's name passes the existence check but cannot be read as a file,
    // which sets this case apart from Missing.
    if (c.How == Kind::Unreadable) fs::create_directories(file / "inside");
    if (c.How == Kind::Short) {
      const std::string bytes = ReadFile(c.File);
      const std::string name = c.File;
      WriteFile(c.File, name == "LangFile.txt" ? FirstLines(bytes, 28)
                        : name == "Pelk.init"  ? bytes.substr(0, SettingsRecordSize - 1)
                                               : std::string("pics\r\npp\r\nout\r\n"));
    }

    RunningProgram& p = Start();
    const Expected& e = c.Then;
    EXPECT_EQ(p.Form.label1.Caption(), e.Language ? "Tool:" : W("Szerszám:"));
    EXPECT_EQ(p.Form.StatusBar1.PanelText(1), e.SettingsPanel);
    EXPECT_EQ(p.Form.State.SettingsLoaded, e.Loaded);
    EXPECT_EQ(p.Form.Edit1.Text(), e.Loaded ? "7" : "1");
    EXPECT_EQ(p.Form.State.Directories, e.Entries);
    EXPECT_EQ(p.Form.State.PostProcessorLoaded, *e.PostProcessorPanel != '\0');
    EXPECT_EQ(p.Form.StatusBar2.PanelText(0), e.PostProcessorPanel);
    EXPECT_EQ(p.Fake.Exceptions.size(), e.Exceptions);
    const std::vector<ShownBox> blocked = {{MsgDlgType::Error, "Blocked!"}};
    EXPECT_EQ(p.Fake.Boxes, e.Blocked ? blocked : std::vector<ShownBox>{});
    // The window works after any start: a field check runs.
    p.User.Types(p.Form.Edit1, "x");
    // The letter is refused with one beep, and the field keeps the value the start gave it.
    EXPECT_EQ(p.Form.Edit1.Text(), e.Loaded ? "7" : "1");
    EXPECT_EQ(p.Fake.Beeps, 1);
  }
}

TEST_F(StartTest, InitDirsOfSevenLinesUsesTheFirstFive) {
  const fs::path postProcessor = WriteFile("pp/mill.pkp", SmallPostProcessor);
  // The fifth line is the post-processor's path; the two lines after it must neither shift the
  // entries nor count as an error.
  WriteFile("InitDirs.dirs", "a\r\nb\r\nc\r\nd\r\n" + postProcessor.string() + "\r\nsixth\r\nseventh\r\n");
  RunningProgram& p = Start();
  EXPECT_EQ(p.Form.State.Directories, (DirectoryMemory{"a", "b", "c", "d", postProcessor.string()}));
  EXPECT_TRUE(p.Form.State.PostProcessorLoaded);
  EXPECT_EQ(p.Form.StatusBar2.PanelText(0), " Posztp.:mill.pkp");
  EXPECT_TRUE(p.Fake.Log.empty());
}

TEST_F(StartTest, ARememberedPostProcessorThatIsGoneIsPassedOverSilently) {
  const std::string gone = (Folder.Path() / "pp" / "gone.pkp").string();
  // Four empty folder lines put the path on the fifth line, where the post-processor is
  // remembered.
  WriteFile("InitDirs.dirs", "\r\n\r\n\r\n\r\n" + gone + "\r\n");
  RunningProgram& p = Start();
  EXPECT_FALSE(p.Form.State.PostProcessorLoaded);
  EXPECT_EQ(p.Form.StatusBar2.PanelText(0), "");
  EXPECT_TRUE(p.Fake.Log.empty());
  // It is still the remembered one.
  p.User.Clicks(p.Form.SpeedButton5);
  // The start skips loading the missing file but leaves State.Directories as read, and the exit
  // writes that state back, so the path survives until the file returns.
  EXPECT_EQ(ReadFile("InitDirs.dirs"), "\r\n\r\n\r\n\r\n" + gone + "\r\n");
}

TEST_F(StartTest, AnExitWritesBothFilesEveryTimeAndClosesTheWindow) {
  RunningProgram& p = Start();
  p.User.Clicks(p.Form.SpeedButton5);
  EXPECT_EQ(p.Closes, 1);
  EXPECT_EQ(ReadFile("Pelk.init"), DefaultSettingsBytes());
  // Five line ends: an entry with nothing to remember still takes its line, since the reader tells
  // entries apart by position.
  EXPECT_EQ(ReadFile("InitDirs.dirs"), "\r\n\r\n\r\n\r\n\r\n");
  // There is no Pelk.choices: the choices equal the defaults and no such file existed, so the exit
  // leaves it out.
  EXPECT_EQ(Entries(), (Names{"InitDirs.dirs", "Pelk.init"}));
  EXPECT_TRUE(p.Fake.Log.empty());  // no question, no message
}

TEST_F(StartTest, TheOrderChoiceIsRememberedInAFileOfItsOwn) {
  {
    // The reference is good only until the next Start, which destroys this program; the block
    // keeps it from being used afterwards.
    RunningProgram& p = Start();
    EXPECT_FALSE(p.Form.ShortestOrderBox.Checked());
    p.User.Clicks(p.Form.ShortestOrderBox);
    p.User.Clicks(p.Form.SpeedButton5);
  }
  // The choice now differs from the default, which is enough for the exit to create the third
  // file.
  EXPECT_EQ(Entries(), (Names{"InitDirs.dirs", "Pelk.choices", "Pelk.init"}));
  EXPECT_EQ(ReadFile("Pelk.choices"), "order=shortest\r\n");
  EXPECT_EQ(ReadFile("Pelk.init"), DefaultSettingsBytes());  // the settings know nothing of it

  // Read back, with a line a later version wrote; cleared again, it is written as rows.
  WriteFile("Pelk.choices", "order=shortest\nview=moves\n");
  {
    RunningProgram& p = Start();
    EXPECT_TRUE(p.Form.ShortestOrderBox.Checked());
    EXPECT_TRUE(p.Fake.Log.empty());
    p.User.Clicks(p.Form.ShortestOrderBox);
    p.User.Clicks(p.Form.SpeedButton5);
  }
  // The choice is back at its default, yet the file is written because it exists; otherwise the
  // old order=shortest would return at the next start. The unknown line is kept, and the LF ends
  // become CR LF.
  EXPECT_EQ(ReadFile("Pelk.choices"), "order=rows\r\nview=moves\r\n");
  EXPECT_FALSE(Start().Form.ShortestOrderBox.Checked());
}

TEST_F(StartTest, AnExitWritesIntoTheStartFolderAndTheNextStartRestoresItsFolders) {
  fs::create_directory(Folder.Path() / "start");
  const fs::path picture = WriteFile("pics/dots.bmp", BuildBmp(OneBitBmp({"0101", "1010"})));
  const fs::path postProcessor = WriteFile("pp/mill.pkp", SmallPostProcessor);
  {
    RunningProgram& p = Start(Folder.Path() / "start");
    p.Fake.AnswerOpen(picture);
    p.User.Clicks(p.Form.SpeedButton8);
    p.Fake.AnswerOpen(postProcessor);
    p.User.Clicks(p.Form.SpeedButton9);
    // Opening a file moves the process's current folder, so the exit has to go back to the start
    // folder before it writes by bare file names.
    EXPECT_EQ(fs::current_path(), postProcessor.parent_path());
    p.User.Clicks(p.Form.SpeedButton5);
    EXPECT_EQ(p.Closes, 1);
    EXPECT_TRUE(p.Fake.Exceptions.empty());
  }
  EXPECT_EQ(fs::current_path(), Folder.Path() / "start");
  EXPECT_EQ(Entries(Folder.Path() / "start"), (Names{"InitDirs.dirs", "Pelk.init"}));
  EXPECT_EQ(Entries(Folder.Path() / "pics"), Names{"dots.bmp"});
  EXPECT_EQ(Entries(Folder.Path() / "pp"), Names{"mill.pkp"});
  EXPECT_EQ(ReadBinaryFile(Folder.Path() / "start" / "InitDirs.dirs"),
            picture.parent_path().string() + "\r\n" + postProcessor.parent_path().string() + "\r\n\r\n\r\n" +
                postProcessor.string() + "\r\n");

  RunningProgram& p = Start(Folder.Path() / "start");
  EXPECT_TRUE(p.Form.State.PostProcessorLoaded);
  EXPECT_EQ(p.Form.StatusBar2.PanelText(0), " Posztp.:mill.pkp");
  EXPECT_EQ(p.Form.StatusBar1.PanelText(1), " Konf.:Pelk.init");
  // No picture is opened again; its dialog starts where the last one was chosen.
  EXPECT_FALSE(p.Form.State.Picture.PictureLoaded);
  EXPECT_EQ(p.Form.StatusBar2.PanelText(1), "");
  p.Fake.CancelOpen();
  p.User.Clicks(p.Form.SpeedButton8);
  EXPECT_EQ(p.Fake.Dialogs.back().Dialog.InitialDir, picture.parent_path());
  EXPECT_EQ(p.Fake.Log.size(), 1u);  // the dialog only
}

TEST_F(StartTest, AnExitAndAStartReproduceEveryStoredFieldBoxAndFolder) {
  const fs::path postProcessor = WriteFile("pp/mill.pkp", SmallPostProcessor);
  // A settings file with a reserved flag byte set: it comes back as read.
  std::string settings = DefaultSettingsBytes();
  // No field or box set below stands for this byte, so it can reach the next file only if the
  // program carries it from the read to the exit.
  settings[SettingsFlagsOffset + 18] = 1;
  WriteFile("Pelk.init", settings);

  ParameterSet before;
  DirectoryMemory remembered;
  {
    RunningProgram& p = Start();
    for (int k = 1; k <= EditCount; ++k) {
      // Every field gets a text of its own, such as "3.25" for field 3, so two swapped fields
      // would show. Field 17 gets 32 characters with accented letters.
      SetTextSilently(p.Form.EditNumber(k), k == 17 ? W("szabad szöveg, 32 karakterig ok!") : std::to_string(k) + ".25");
    }
    for (int k = 1; k <= CheckBoxCount; ++k) {
      // Some numbers in the range may have no box, hence the null check. Flipping each box makes a
      // stored value differ from the one a new window starts with.
      if (CheckBox* box = p.Form.CheckBoxNumber(k)) SetCheckedSilently(*box, !box->Checked());
    }
    // Accented letters, an inner space and a trailing space must all come back unchanged.
    p.Form.State.Directories = {(Folder.Path() / "képek").string(), postProcessor.parent_path().string(),
                                "/out put ", "/set", postProcessor.string()};
    remembered = p.Form.State.Directories;
    // Taken before the exit, since the window is destroyed by the next Start.
    before = p.Form.ReadParametersSilently();
    p.User.Clicks(p.Form.SpeedButton5);
    EXPECT_EQ(p.Closes, 1);
  }

  RunningProgram& p = Start();
  const ParameterSet after = p.Form.ReadParametersSilently();
  EXPECT_EQ(after.Edits, before.Edits);
  for (int k = 1; k <= CheckBoxCount; ++k) {
    SCOPED_TRACE(k);
    if (k != 19 && k != 20) {
      EXPECT_EQ(after.Boxes[k], before.Boxes[k]);
    }
  }
  EXPECT_FALSE(p.App.ShowHint());  // CheckBox23 was cleared
  EXPECT_EQ(p.Form.State.Directories, remembered);
  EXPECT_TRUE(p.Form.State.PostProcessorLoaded);
  EXPECT_TRUE(p.Fake.Log.empty());
  p.User.Clicks(p.Form.SpeedButton5);
  EXPECT_EQ(static_cast<int>(ReadFile("Pelk.init")[SettingsFlagsOffset + 18]), 1);
}

TEST_F(StartTest, AStartFolderThatCannotBeWrittenKeepsTheOldFilesAndTheWindowOpen) {
  // A folder in place of a file: the finished file cannot be renamed over it.
  struct Case { const char* Blocked; const char* Other; bool OtherRewritten; };
  // The exit writes Pelk.init first. When that fails, InitDirs.dirs is never reached and keeps its
  // old bytes; when InitDirs.dirs fails, Pelk.init has already been rewritten.
  for (Case c : {Case{"Pelk.init", "InitDirs.dirs", false}, Case{"InitDirs.dirs", "Pelk.init", true}}) {
    SCOPED_TRACE(c.Blocked);
    for (const std::string& name : Entries()) fs::remove_all(Folder.Path() / name);
    WriteFile("Pelk.init", EncodeSettingsRecord(RecordOfParameters(DefaultParameters())));
    WriteFile("InitDirs.dirs", "old\r\n\r\n\r\n\r\n\r\n");
    RunningProgram& p = Start();
    SetTextSilently(p.Form.Edit1, "9");
    p.Form.State.Directories.PictureFolder = "new";
    // Replaced only after the start, so that the start reads two good files and the exit alone
    // meets the obstacle.
    fs::remove(Folder.Path() / c.Blocked);
    WriteFile(fs::path(c.Blocked) / "kept", "kept");
    const std::string otherBefore = ReadFile(c.Other);

    p.User.Clicks(p.Form.SpeedButton5);
    // An ASSERT, because the next line indexes the list.
    ASSERT_EQ(p.Fake.Exceptions.size(), 1u);
    EXPECT_NE(p.Fake.Exceptions[0].find(c.Blocked), std::string::npos);
    // The exception leaves FileExit before its last step, the close handler.
    EXPECT_EQ(p.Closes, 0);
    EXPECT_EQ(ReadFile(fs::path(c.Blocked) / "kept"), "kept");
    EXPECT_EQ(ReadFile(c.Other) == otherBefore, !c.OtherRewritten);
    EXPECT_EQ(Entries(), (Names{"InitDirs.dirs", "Pelk.init"}));  // no temporary file left

    // With the cause removed, the next exit succeeds.
    fs::remove_all(Folder.Path() / c.Blocked);
    p.User.Clicks(p.Form.SpeedButton5);
    EXPECT_EQ(p.Closes, 1);
    // Still the one exception of the first attempt; the second added none.
    EXPECT_EQ(p.Fake.Exceptions.size(), 1u);
    EXPECT_EQ(ReadFile("InitDirs.dirs"), "new\r\n\r\n\r\n\r\n\r\n");
    // Fields are counted from 0, and the text begins one byte into its field.
    EXPECT_EQ(ReadFile("Pelk.init")[SettingsFieldSize * 6 + 1], '9');  // field 6 is Edit1
  }
}

TEST_F(StartTest, AnExitWhoseStartFolderIsGoneWritesIntoTheCurrentFolder) {
  fs::create_directory(Folder.Path() / "gone");
  const fs::path postProcessor = WriteFile("pp/mill.pkp", SmallPostProcessor);
  RunningProgram& p = Start(Folder.Path() / "gone");
  p.Fake.AnswerOpen(postProcessor);
  // Choosing the post-processor makes pp the current folder, so the start folder is no longer in
  // use when it is removed, and pp is where the exit's files must land.
  p.User.Clicks(p.Form.SpeedButton9);
  fs::remove(Folder.Path() / "gone");
  p.User.Clicks(p.Form.SpeedButton5);
  EXPECT_EQ(p.Closes, 1);
  EXPECT_TRUE(p.Fake.Exceptions.empty());
  EXPECT_EQ(Entries(Folder.Path() / "pp"), (Names{"InitDirs.dirs", "Pelk.init", "mill.pkp"}));
}

}  // namespace
}  // namespace pelk
