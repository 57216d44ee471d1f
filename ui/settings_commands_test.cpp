// Settings files from the window: collecting, applying, opening and saving.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/job_model.h"
#include "settings/directory_memory.h"
#include "settings/settings_record.h"
#include "ui/window_test_fixture.h"

namespace pelk {
namespace {

namespace fs = std::filesystem;

// Drives the settings commands through their buttons and builds settings files byte by byte. A
// record starts with text fields of 33 bytes, one for the length and 32 for characters, followed
// from byte 858 (26 x 33) by one byte per flag. The offsets in the tests follow from this: field 8
// starts at 8 x 33 = 264.
class SettingsCommandTest : public WindowTest {
 protected:
  // The answer has to be in place before the click, because the dialog is asked for during it.
  void Save(const fs::path& chosen) {
    Fake.AnswerSave(chosen);
    User.Clicks(Form.SpeedButton3);
  }
  void Open(const fs::path& chosen) {
    Fake.AnswerOpen(chosen);
    User.Clicks(Form.SpeedButton1);
  }
  /// A settings file of the defaults with some bytes changed.
  fs::path WriteSettings(const fs::path& name, const std::vector<std::pair<std::size_t, char>>& changes = {},
                         std::size_t size = SettingsRecordSize) {
    std::string bytes = EncodeSettingsRecord(RecordOfParameters(DefaultParameters()));
    // The changes are raw bytes at offsets in the encoded record, so a test can store values that
    // the window itself would not accept.
    for (const auto& [offset, value] : changes) bytes[offset] = value;
    // A smaller size cuts the end of the record off; a larger one adds bytes that belong to no
    // field.
    bytes.resize(size, 'z');
    return WriteFile(name, bytes);
  }
};

// Checks the bytes on disk and not a value read back, so a change of the layout that reading and
// writing share would still be noticed.
TEST_F(SettingsCommandTest, SavingTheDefaultsWritesTheirRecord) {
  fs::create_directory(Folder.Path() / "jobs");
  Save(Folder.Path() / "jobs" / "job");
  const std::string bytes = ReadBinaryFile(Folder.Path() / "jobs" / "job.init");
  ASSERT_EQ(bytes.size(), SettingsRecordSize);
  // A length of 1 and the character 0. The literal is split because "\10" would be read as a
  // single octal escape.
  EXPECT_EQ(bytes.substr(0, 2), std::string("\1" "0"));
  EXPECT_EQ(bytes[165], '\0');  // the reserved field 5
  for (std::size_t j = 0; j < SettingsFlagCount; ++j) {
    SCOPED_TRACE(j);
    // The flags of the boxes that are checked by default; the others must be written as 0.
    const bool set = j == 0 || j == 6 || j == 9 || j == 10 || j == 12 || j == 17 || j == 22;
    EXPECT_EQ(bytes[SettingsFlagsOffset + j], set ? 1 : 0);
  }
  EXPECT_EQ(Fake.Dialogs[0].Dialog, (FileDialog{{}, W("Konfigurációs file (*.init)|*.init"), "", false}));
  EXPECT_EQ(Form.State.Directories.SettingsFolder, (Folder.Path() / "jobs").string());
  // Saving shows nothing and marks nothing as loaded.
  EXPECT_EQ(Fake.Log.size(), 1u);
  EXPECT_EQ(Form.StatusBar1.PanelText(1), "");
  EXPECT_FALSE(Form.State.SettingsLoaded);
}

// The ending is compared without regard to case, and another ending is kept: job.ini becomes
// job.ini.init, while JOB.INIT stays as it is.
TEST_F(SettingsCommandTest, InitIsAppendedOnlyWhenTheNameLacksIt) {
  struct Case { const char* Chosen; const char* Written; };
  for (Case c : {Case{"job", "job.init"}, Case{"job.init", "job.init"}, Case{"job.ini", "job.ini.init"},
                 Case{"JOB.INIT", "JOB.INIT"}}) {
    SCOPED_TRACE(c.Chosen);
    Save(Folder.Path() / c.Chosen);
    EXPECT_TRUE(fs::exists(Folder.Path() / c.Written));
    EXPECT_FALSE(fs::exists(Folder.Path() / (std::string(c.Written) + ".init")));
    // The first two cases write the same name, so the file is removed to make the second prove its
    // own write.
    fs::remove(Folder.Path() / c.Written);
  }
  // The second dialog starts in the remembered folder.
  EXPECT_EQ(Fake.Dialogs[1].Dialog.InitialDir, Folder.Path());
}

// Both a cancelled dialog and an empty answer must end the command before a file is written or a
// folder remembered.
TEST_F(SettingsCommandTest, ACancelledOrEmptySaveWritesNothing) {
  Fake.CancelSave();
  User.Clicks(Form.SpeedButton3);
  Fake.AnswerSave("");
  User.Clicks(Form.SpeedButton3);
  EXPECT_TRUE(fs::is_empty(Folder.Path()));
  EXPECT_EQ(Form.State.Directories.SettingsFolder, "");
}

// The write must fail as a whole: one exception, the target untouched and no other entry in the
// folder.
TEST_F(SettingsCommandTest, AFailedSaveLeavesTheTargetAsItWas) {
  // A folder of the target's name cannot be replaced by the file.
  fs::create_directory(Folder.Path() / "job.init");
  Save(Folder.Path() / "job");
  EXPECT_EQ(Fake.Exceptions.size(), 1u);
  EXPECT_TRUE(fs::is_directory(Folder.Path() / "job.init"));
  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(Folder.Path())) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<fs::path>{"job.init"});  // no temporary file stays behind
}

// A text of 40 characters is shortened twice, independently: to 39 in the parameter text when the
// window is collected and to 32 in the file by the size of its fields.
TEST_F(SettingsCommandTest, ASavedFileComesBackCutTo32Characters) {
  SetTextSilently(Form.Edit17, std::string(40, 'c'));
  SetTextSilently(Form.Edit9, "0.25");
  Save(Folder.Path() / "round");
  EXPECT_EQ(Form.State.Params.Cs1Text, std::string(39, 'c'));  // collecting sets the parameter texts
  // Both fields are changed after saving, so the values checked below can only come from the file.
  SetTextSilently(Form.Edit17, "");
  SetTextSilently(Form.Edit9, "3");
  Open(Folder.Path() / "round.init");
  EXPECT_EQ(Form.Edit17.Text(), std::string(32, 'c'));
  EXPECT_EQ(Form.Edit9.Text(), "0.25");
  EXPECT_EQ(Form.Edit10.Text(), "0.5");
}

// Stored values go to the controls without their handlers or checks. Combinations and texts that
// could not be entered by hand therefore appear just as the file has them.
TEST_F(SettingsCommandTest, OpeningAFileShowsItsNameAndAppliesItAsStored) {
  // Two zero points, a text that the field's check would refuse, no hints.
  const fs::path path = WriteSettings("jobs/a.init", {{858 + 1, 1}, {264 + 1, '1'}, {264 + 2, ','}, {264 + 3, '5'},
                                                      {858 + 22, 0}});
  // The three changed characters replace 0.5 by 1,5 in field 8. Its length byte at 264 stays 3,
  // which fits the new text as well.
  Open(path);
  EXPECT_EQ(Fake.Dialogs[0].Dialog, (FileDialog{{}, W("Konfigurációs állomány (*.init)|*.init"), "", false}));
  EXPECT_EQ(Form.StatusBar1.PanelText(1), " Konf.:a.init");
  EXPECT_TRUE(Form.CheckBox1.Checked());
  // Both boxes stay checked, although clicking the second one by hand clears the first.
  EXPECT_TRUE(Form.CheckBox2.Checked());
  EXPECT_EQ(Form.Edit9.Text(), "1,5");
  EXPECT_EQ(Form.Edit10.Text(), "0.5");
  EXPECT_FALSE(Form.CheckBox23.Checked());
  // The application's hint setting has to follow the stored box, because the box's own handler
  // does not run.
  EXPECT_FALSE(App.ShowHint());
  EXPECT_TRUE(Form.State.SettingsLoaded);
  EXPECT_EQ(Form.State.Directories.SettingsFolder, path.parent_path().string());
  EXPECT_EQ(fs::current_path(), path.parent_path());
  EXPECT_TRUE(Fake.Boxes.empty());
  EXPECT_TRUE(Fake.Exceptions.empty());
}

// With a picture open, loading settings recalculates the work area from the new pitches. This
// happens after the file is applied, so a bad pitch is reported but leaves the settings loaded and
// named in the status bar.
TEST_F(SettingsCommandTest, OpeningAFileShowsTheWorkAreaOfItsPitches) {
  OpenPicture(WritePicture("p.bmp", 400, 300));
  const auto settingsWithPitches = [&](const char* name, const char* x, const char* y) {
    ParameterSet parameters = DefaultParameters();
    parameters.Edits[9] = x;
    parameters.Edits[10] = y;
    return WriteFile(name, EncodeSettingsRecord(RecordOfParameters(parameters)));
  };
  Open(settingsWithPitches("a.init", "0.25", "2"));
  // 400 x 0.25 = 100 and 300 x 2 = 600; the size in pixels does not depend on the pitch and stays.
  EXPECT_EQ(Form.StatusBar1.PanelText(3), W(" Munkaterület: 100x600"));
  EXPECT_EQ(Form.StatusBar1.PanelText(2), W(" Kép pixelmérete: 400x300"));

  // A pitch that is no number is reported as when it is typed; the file is loaded.
  Open(settingsWithPitches("b.init", "1.2.3", "2"));
  EXPECT_EQ(Fake.Exceptions, std::vector<std::string>{"'1.2.3' is not a valid floating point value"});
  EXPECT_EQ(Form.Edit9.Text(), "1.2.3");
  EXPECT_EQ(Form.StatusBar1.PanelText(1), " Konf.:b.init");
}

// Records the order in which controls are shown and compares it with the whole expected list, so a
// control that is missing, repeated or out of place fails the test.
TEST_F(SettingsCommandTest, ApplyingSetsTheControlsInItsOrderWithTheHintsAfterTheirBox) {
  std::vector<std::string> shown;
  std::vector<Control*> controls;
  for (int k = 1; k <= EditCount; ++k) controls.push_back(&Form.EditNumber(k));
  for (int k = 1; k <= CheckBoxCount; ++k) {
    // Some numbers up to CheckBoxCount have no box, and CheckBoxNumber returns null for them.
    if (CheckBox* box = Form.CheckBoxNumber(k)) controls.push_back(box);
  }
  // The control is captured by value because the loop variable is gone when the callback runs; the
  // list is captured by reference so that the callbacks share it.
  for (Control* control : controls) control->OnShow = [&shown, control] { shown.push_back(control->Name); };
  App.OnShow = [&] { shown.push_back("ShowHint"); };

  // Every stored control changes.
  SettingsRecord record;
  for (std::size_t k = 0; k < SettingsFieldCount; ++k) record.Fields[k] = "9";
  // Each flag is the opposite of its box's default. A flag with box number 0 belongs to no box and
  // stays 0.
  for (std::size_t j = 0; j < SettingsFlagCount; ++j) record.Flags[j] = SettingsFlagBoxes[j] && !DefaultParameters().Boxes[SettingsFlagBoxes[j]];
  App.RunCommand([&] { Form.ApplySettings(record); });

  std::vector<std::string> expected;
  for (int k = 1; k <= 18; ++k) expected.push_back("CheckBox" + std::to_string(k));
  // Boxes 19 and 20 are absent because the record does not set them. The hint setting comes
  // between boxes 23 and 24.
  for (const char* name : {"CheckBox21", "CheckBox22", "CheckBox23", "ShowHint", "CheckBox24"}) expected.push_back(name);
  for (int k : {14, 15, 16, 11, 13, 8, 1, 3, 9, 10, 7, 20, 4, 6, 17, 18, 19, 21, 22, 23, 2, 5, 12, 24, 25}) {
    expected.push_back("Edit" + std::to_string(k));
  }
  EXPECT_EQ(shown, expected);
  EXPECT_TRUE(Fake.Log.empty());  // no handler ran: no warning, no group rule
}

// The file is one byte short, and its first field would put 5 into Edit14. The 0 found there shows
// that nothing is applied until the whole record has been read.
TEST_F(SettingsCommandTest, AShortFileChangesNoControl) {
  Open(WriteSettings("short.init", {{0, 1}, {1, '5'}}, SettingsRecordSize - 1));
  EXPECT_EQ(Fake.Exceptions.size(), 1u);
  EXPECT_EQ(Form.StatusBar1.PanelText(1), " Konf.:short.init");  // shown before the read
  EXPECT_EQ(Form.Edit14.Text(), "0");
  EXPECT_FALSE(Form.State.SettingsLoaded);
  // The stored flags are also left at zero, so a later save does not write back bytes of a file
  // that failed to load.
  EXPECT_EQ(Form.State.StoredFlags, (std::array<std::uint8_t, SettingsFlagCount>{}));
  // The folder is remembered when the choice is accepted, before the read, so it changes even
  // though the load fails.
  EXPECT_EQ(Form.State.Directories.SettingsFolder, Folder.Path().string());
}

// The bytes after the first record are ignored, here padding up to 1000, and reading needs no
// permission to write. The different digits, 5 and 6, tell which file was applied.
TEST_F(SettingsCommandTest, ALongOrReadOnlyFileLoadsFromItsFirstRecord) {
  const fs::path longFile = WriteSettings("long.init", {{1, '5'}}, 1000);
  Open(longFile);
  EXPECT_EQ(Form.Edit14.Text(), "5");
  const fs::path readOnly = WriteSettings("read-only.init", {{1, '6'}});
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  Open(readOnly);
  EXPECT_EQ(Form.Edit14.Text(), "6");
  EXPECT_TRUE(Fake.Exceptions.empty());
}

// Flags 18 and 19 belong to no box. They are kept in StoredFlags on loading and merged into the
// record on saving, so a round trip through the window does not lose them.
TEST_F(SettingsCommandTest, ReservedFlagBytesAreWrittenBackAsRead) {
  Open(WriteSettings("in.init", {{858 + 18, 7}, {858 + 19, 1}}));
  // Changes a flag that does have a box, to show that those are taken from the window while the
  // reserved ones come from the loaded file.
  User.Clicks(Form.CheckBox2);
  Save(Folder.Path() / "out");
  const std::string bytes = ReadBinaryFile(Folder.Path() / "out.init");
  EXPECT_EQ(bytes[858 + 18], 1);  // any non-zero byte is written as 1
  EXPECT_EQ(bytes[858 + 19], 1);
  // The click on the second box cleared the first, so the two flags have swapped since the file
  // was read.
  EXPECT_EQ(bytes[858 + 0], 0);
  EXPECT_EQ(bytes[858 + 1], 1);
}

// The command returns before LoadSettingsFile, whose first step would have put a name into the
// status bar.
TEST_F(SettingsCommandTest, CancellingTheOpenDialogChangesNothing) {
  Fake.CancelOpen();
  User.Clicks(Form.SpeedButton1);
  EXPECT_EQ(Form.StatusBar1.PanelText(1), "");
  EXPECT_FALSE(Form.State.SettingsLoaded);
  EXPECT_EQ(Form.State.Directories.SettingsFolder, "");
}

}  // namespace
}  // namespace pelk
