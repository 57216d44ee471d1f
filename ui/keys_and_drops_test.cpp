// The window's keys and files dropped on it: the commands of the buttons, with their checks.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/language_texts.h"
#include "model/picture_state.h"
#include "settings/directory_memory.h"
#include "ui/window_test_fixture.h"

namespace pelk {
namespace {

namespace fs = std::filesystem;

TEST_F(WindowTest, EachKeyRunsItsButtonsCommand) {
  // Every command's dialog, cancelled, names it by its filter; F1 asks for the help.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Ctrl+B", "OpenFileDialog: " + Texts.FilterAllPictures + "|" + Texts.FilterPicture + "|" + Texts.FilterAllFiles},
      {"Ctrl+P", "OpenFileDialog: " + Texts.FilterPostProcessor},
      {"Ctrl+G", "MessageDlg Warning: " + Texts.MsgNothingOpen},  // its check applies
      {"Ctrl+E", "OpenFileDialog: " + Texts.FilterOpenSettings},
      {"Ctrl+S", "SaveFileDialog: " + Texts.FilterSaveSettings},
      {"F1", "HelpCommand 3"}};
  std::vector<std::pair<std::string, std::string>> seen;
  for (const TMainForm::KeyCommand& key : Form.KeyCommands()) {
    Fake.Log.clear();
    Fake.CancelOpen();
    Fake.CancelSave();
    App.RunCommand(key.Run);
    Fake.OpenAnswers.clear();
    Fake.SaveAnswers.clear();
    ASSERT_EQ(Fake.Log.size(), 1u) << key.Keys;
    seen.emplace_back(key.Keys, Fake.Log[0]);
  }
  EXPECT_EQ(seen, expected);
}

TEST_F(WindowTest, ADroppedFileIsOpenedAsItsButtonWouldOpenIt) {
  const fs::path picture = WritePicture("pics/part.bmp", 4, 2);
  const fs::path postProcessor = WriteFile("pp/Mill.PKP", SmallPostProcessor);
  for (const fs::path& path : {picture, postProcessor}) App.RunCommand([&] { Form.FileDropped(path); });
  EXPECT_TRUE(Fake.Dialogs.empty());
  EXPECT_EQ(Form.State.Picture.PicturePath, picture.string());
  EXPECT_EQ(Form.StatusBar2.PanelText(1), W(" Kép: part.bmp"));
  EXPECT_EQ(Form.State.Directories.PictureFolder, picture.parent_path().string());
  EXPECT_TRUE(Form.State.PostProcessorLoaded);
  EXPECT_EQ(Form.StatusBar2.PanelText(0), W(" Posztp.:Mill.PKP"));
  EXPECT_EQ(Form.State.Directories.PostProcessorPath, postProcessor.string());
  EXPECT_EQ(Form.State.Directories.PostProcessorFolder, postProcessor.parent_path().string());
  EXPECT_TRUE(Fake.Exceptions.empty());

  // The picture's checks apply: a file that is no picture is refused and the job keeps its
  // picture.
  const fs::path text = WriteFile("notes.txt", "no picture");
  App.RunCommand([&] { Form.FileDropped(text); });
  EXPECT_EQ(Fake.Exceptions, std::vector<std::string>{W("'notes.txt' nem olyan kép, amely beolvasható (PNG, JPEG, "
                                                        "GIF, TIFF, WebP, BMP, PBM, PGM, PPM, PAM vagy TGA)")});
  EXPECT_EQ(Form.State.Picture.PicturePath, picture.string());
}

}  // namespace
}  // namespace pelk
