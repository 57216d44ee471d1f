// Opening a picture: the dialog, the checks of its header, the picture state, the status
// texts, the preview, the default settings beside it; and the about and help commands.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/files.h"
#include "model/job_model.h"
#include "model/language_texts.h"
#include "model/picture_state.h"
#include "settings/directory_memory.h"
#include "settings/settings_record.h"
#include "ui/window_test_fixture.h"

namespace pelk {
namespace {

namespace fs = std::filesystem;

// A settings file with the defaults but the given tool number.
std::string SettingsWithTool(const std::string& tool) {
  // Starts from the full default set so that the record holds a valid text for the other fields
  // too. The tests that load this file can then tell its effect by one changed value.
  ParameterSet parameters = DefaultParameters();
  // Index 1 is the field that ApplySettings puts into Edit1, which is why the tests read the
  // result from Form.Edit1.
  parameters.Edits[1] = tool;
  return EncodeSettingsRecord(RecordOfParameters(parameters));
}

// Follows one successful opening through the results it leaves: the dialog request, the picture
// state, both status bars, the preview and the remembered folder. A second opening then shows that
// these results are replaced and that the remembered folder is used.
TEST_F(WindowTest, OpeningAPictureMakesItTheJobsAndDescribesIt) {
  const fs::path path = WritePicture("munka/minta.bmp", 400, 300);
  OpenPicture(path);

  // The starting folder is empty because no picture folder has been remembered yet in this form.
  EXPECT_EQ(Fake.Dialogs, (std::vector<DialogRequest>{{DialogKind::Open, FileDialog{{}, W("Képek (*.bmp;*.png;*.jpg;*.jpeg;*.gif;*.tif;*.tiff;*.webp;*.pbm;*.pgm;*.ppm;*.pnm;*.pam;*.tga)|*.bmp;*.png;*.jpg;*.jpeg;*.gif;*.tif;*.tiff;*.webp;*.pbm;*.pgm;*.ppm;*.pnm;*.pam;*.tga|1 Bites Bitmap (*.bmp)|*.bmp|Minden fájl (*.*)|*.*"), "", true}}}));
  EXPECT_TRUE(Form.State.Picture.PictureLoaded);
  EXPECT_EQ(Form.State.Picture.PicturePath, path.string());
  EXPECT_EQ(Form.State.Picture.PictureBaseName, "minta");
  EXPECT_EQ(Form.State.Picture.PictureWidth, 400);
  EXPECT_EQ(Form.State.Picture.PictureHeight, 300);
  EXPECT_EQ(Form.State.PictureName, "minta.bmp");
  EXPECT_EQ(Form.StatusBar2.PanelText(1), W(" Kép: minta.bmp"));
  EXPECT_EQ(Form.StatusBar1.PanelText(2), W(" Kép pixelmérete: 400x300"));
  // The work area is the pixel size times the pitch of each axis. With the default pitch of 0.5,
  // 400 becomes 200 and 300 becomes 150.
  EXPECT_EQ(Form.StatusBar1.PanelText(3), W(" Munkaterület: 200x150"));
  EXPECT_EQ(Fake.PreviewLoads, std::vector<fs::path>{path});
  EXPECT_EQ(Form.Image5.Picture(), path);
  // The chosen file's folder is current and remembered.
  EXPECT_EQ(fs::current_path(), path.parent_path());
  EXPECT_EQ(Form.State.Directories.PictureFolder, path.parent_path().string());
  EXPECT_TRUE(Fake.Boxes.empty());
  EXPECT_TRUE(Fake.Exceptions.empty());

  // The next dialog starts there, and the next picture replaces this one.
  const fs::path second = WritePicture("other/b.bmp", 2, 3);
  OpenPicture(second);
  // The dialog for the second picture was requested before that picture was accepted, so it starts
  // in the folder of the first one.
  EXPECT_EQ(Fake.Dialogs.back().Dialog.InitialDir, path.parent_path());
  EXPECT_EQ(Form.State.Picture.PicturePath, second.string());
  EXPECT_EQ(Form.State.PictureName, "b.bmp");
  EXPECT_EQ(Form.StatusBar1.PanelText(2), W(" Kép pixelmérete: 2x3"));
  // 2 x 0.5 is shown as 1 and 3 x 0.5 as 1.5: a whole result has no decimals and a fraction is
  // kept.
  EXPECT_EQ(Form.StatusBar1.PanelText(3), W(" Munkaterület: 1x1.5"));
}

// One file name reaches three places in different forms. The status text has the whole name in the
// window's encoding, PictureName has the same text cut to 63 characters, and PictureBaseName has
// the name without its extension, neither converted nor cut.
TEST_F(WindowTest, FileNamesBecomeWindows1250TextsAndBmpfileIsCut) {
  // 70 letters and the extension make 74 characters, well past the limit of 63.
  const std::string longName = std::string(70, 'n') + ".bmp";
  struct Case { std::string Name; std::string Text; std::string Bmpfile; std::string BaseName; };
  // The expected base name is a plain literal while the two texts go through W(), so an accented
  // name shows which of them are converted. For the long name the cut leaves 63 letters and no
  // extension, yet the base name keeps its 70.
  const Case cases[] = {{"képünk.bmp", W("képünk.bmp"), W("képünk.bmp"), "képünk"},
                        {longName, longName, longName.substr(0, 63), std::string(70, 'n')}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    OpenPicture(WritePicture(PathOf(c.Name), 8, 8));
    EXPECT_EQ(Form.State.PictureName, c.Bmpfile);
    EXPECT_EQ(Form.StatusBar2.PanelText(1), W(" Kép: ") + c.Text);
    EXPECT_EQ(Form.State.Picture.PictureBaseName, c.BaseName);
  }
}

// There are two ways to choose nothing, a cancelled dialog and an accepted dialog with an empty
// path. Neither may touch the picture, the remembered folder or the current folder.
TEST_F(WindowTest, CancellingThePictureDialogChangesNothing) {
  const fs::path before = fs::current_path();
  Fake.CancelOpen();
  User.Clicks(Form.SpeedButton8);
  Fake.AnswerOpen("");
  User.Clicks(Form.SpeedButton8);
  EXPECT_FALSE(Form.State.Picture.PictureLoaded);
  EXPECT_EQ(Form.State.Directories.PictureFolder, "");
  EXPECT_EQ(fs::current_path(), before);
  EXPECT_TRUE(Fake.PreviewLoads.empty());
  // The log holds one entry for each dialog and nothing else, so no message, preview or failure
  // followed either of them.
  EXPECT_EQ(Fake.Log.size(), 2u);  // the two dialogs
}

// A picture of up to 373x397 pixels is shown unstretched. One pixel more on either side is enough
// to stretch it, however small the other side is, and the check box follows the outcome.
TEST_F(WindowTest, LargePicturesAreStretchedAndTheStretchBoxShowsIt) {
  struct Case { std::int32_t Width, Height; bool Stretched; };
  // The last case is small again after two stretched ones, so it proves that opening a picture
  // also switches the stretch off, not just on.
  for (Case c : {Case{373, 397, false}, Case{374, 1, true}, Case{1, 398, true}, Case{1, 1, false}}) {
    SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height);
    OpenPicture(WritePicture("p.bmp", c.Width, c.Height));
    EXPECT_EQ(Form.Image5.Stretch(), c.Stretched);
    EXPECT_EQ(Form.CheckBox19.Checked(), c.Stretched);
  }
  // The box still switches the stretch afterwards.
  User.Clicks(Form.CheckBox19);
  EXPECT_TRUE(Form.Image5.Stretch());
}

// Such a picture used to be opened after MsgNotOneBit and machined as garbage; it is
// converted to its raster now, without the warning.
TEST_F(WindowTest, APictureOfAnotherBitCountIsConvertedWithoutTheOneBitWarning) {
  // The conversion asks through its own window. Returning true accepts it with the settings it
  // opened with.
  Fake.AnswerConversion([](ConversionWindow&) { return true; });
  // A 4x4 picture with 24 bits per pixel. Each row is written as one digit per bit, 4 x 24 = 96 of
  // them, and the palette is emptied because pixels of this depth carry their colour themselves.
  BmpSpec colour;
  colour.Width = 4;
  colour.Height = 4;
  colour.BitCount = 24;
  colour.Palette.clear();
  colour.Rows.assign(4, std::string(4 * 24, '0'));
  OpenPicture(WriteFile("colour.bmp", BuildBmp(colour)));
  EXPECT_TRUE(Fake.Boxes.empty());
  EXPECT_TRUE(Fake.Exceptions.empty());
  EXPECT_TRUE(Form.State.Picture.PictureLoaded);
  EXPECT_EQ(Form.State.Picture.PictureWidth, 4);
  // The preview is compared with the path in the picture state, not with the file that was chosen,
  // so the two must agree on which file is the opened one.
  EXPECT_EQ(Fake.PreviewLoads, std::vector<fs::path>{Form.State.Picture.PicturePath});
}

// Checks both sides of the limit: 65535 pixels open without a message, 65536 are refused. The
// refusal has to come before any picture state or status text is set, so the earlier picture stays
// the opened one.
TEST_F(WindowTest, APictureWiderThan65535PixelsIsRefused) {
  const fs::path widest = WritePicture("widest.bmp", 65535, 1);
  OpenPicture(widest);
  EXPECT_TRUE(Fake.Boxes.empty());
  EXPECT_EQ(Form.State.Picture.PictureWidth, 65535);
  // Kept so that the size text can be compared after the refused opening.
  const std::string panel2 = Form.StatusBar1.PanelText(2);

  OpenPicture(WritePicture("too-wide.bmp", 65536, 1));
  EXPECT_EQ(Fake.Boxes, (std::vector<ShownBox>{{MsgDlgType::Warning, W("Max. 65535 pixel széles kép nyitható meg!")}}));
  EXPECT_EQ(Form.State.Picture.PicturePath, widest.string());
  EXPECT_EQ(Form.State.Picture.PictureWidth, 65535);
  EXPECT_EQ(Form.State.PictureName, "widest.bmp");
  EXPECT_EQ(Form.StatusBar2.PanelText(1), W(" Kép: widest.bmp"));
  EXPECT_EQ(Form.StatusBar1.PanelText(2), panel2);
  // The one load belongs to the accepted picture; the refused file never reached the preview.
  EXPECT_EQ(Fake.PreviewLoads.size(), 1u);
}

// The two cases fail at different points. Bytes that are no picture stop the command before the
// picture state is set. A bad pitch stops it later, when the work area is calculated, and by then
// the new picture is already in the state and in the preview.
TEST_F(WindowTest, FailuresEndTheCommandAndKeepWhatRanBefore) {
  // A good picture first, so that the status bar has texts that a failed opening could wrongly
  // change.
  OpenPicture(WritePicture("first.bmp", 10, 10));
  const std::vector<StatusPanel> panels = Form.StatusBar1.Panels();
  struct Case { const char* What; std::string Bytes; const char* Pitch; bool Opened; };
  const Case cases[] = {{"not a picture", "hello", "0.5", false},
                        {"a pitch that is no number", BuildBmp(OneBitBmp({"10"})), "1.2.3", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // Cleared before each case, because the flag is still set from the picture before and would
    // hide whether this opening set it.
    Form.State.Picture.PictureLoaded = false;
    // Set without running the field's handler, so the bad pitch is first met by the opening itself
    // and the one exception counted below is its own.
    SetTextSilently(Form.Edit9, c.Pitch);
    Fake.Exceptions.clear();
    const fs::path path = WriteFile(std::string(c.What) + ".bmp", c.Bytes);
    OpenPicture(path);
    EXPECT_EQ(Fake.Exceptions.size(), 1u);
    EXPECT_EQ(Form.State.Picture.PictureLoaded, c.Opened);
    // Compares the equality with the expected outcome: the state names the new file in the second
    // case and still the earlier one in the first.
    EXPECT_EQ(Form.State.Picture.PicturePath == path.string(), c.Opened);
    // The size and work area describe the picture before.
    EXPECT_EQ(Form.StatusBar1.Panels(), panels);
  }
  EXPECT_EQ(Fake.Exceptions.back(), "'1.2.3' is not a valid floating point value");
  // The preview already shows the new picture although the command failed after it. The work area
  // must therefore come after the preview in the order of steps.
  EXPECT_EQ(Form.Image5.Picture().filename(), "a pitch that is no number.bmp");
}

// A preview that fails is not a failure of the command. The picture still becomes the job's, with
// its size and work area, and the reason appears as a note in place of the image.
TEST_F(WindowTest, APictureThatCannotBeShownIsDescribedAndThePreviewSaysWhy) {
  OpenPicture(WritePicture("small.bmp", 640, 480));
  // From here on the fake preview fails with this text, until the error is reset below.
  Fake.PreviewError = "Cannot show the picture large.bmp: too large";
  const fs::path large = WritePicture("large.bmp", 5800, 5800);
  OpenPicture(large);
  EXPECT_TRUE(Fake.Exceptions.empty());
  EXPECT_TRUE(Fake.Boxes.empty());
  EXPECT_EQ(Form.State.Picture.PicturePath, large.string());
  EXPECT_EQ(Form.StatusBar2.PanelText(1), W(" Kép: large.bmp"));
  EXPECT_EQ(Form.StatusBar1.PanelText(2), W(" Kép pixelmérete: 5800x5800"));
  // 5800 x 0.5 = 2900 on both axes, calculated although nothing could be shown.
  EXPECT_EQ(Form.StatusBar1.PanelText(3), W(" Munkaterület: 2900x2900"));
  // Not the picture before, but why this one is not shown.
  EXPECT_EQ(Form.Image5.Picture(), fs::path());
  EXPECT_EQ(Form.Image5.Note(), "Cannot show the picture large.bmp: too large");

  // Opening the same file again without the error must bring the image back and remove the old
  // note.
  Fake.PreviewError.reset();
  OpenPicture(large);
  EXPECT_EQ(Form.Image5.Picture(), large);
  EXPECT_EQ(Form.Image5.Note(), "");
}

// A Pelk.init in the picture's folder is loaded with the first picture. That load sets
// SettingsLoaded, so the different file beside the second picture is ignored.
TEST_F(WindowTest, TheFirstPictureLoadsThePelkInitBesideIt) {
  WriteFile("a/Pelk.init", SettingsWithTool("7"));
  WriteFile("b/Pelk.init", SettingsWithTool("9"));
  SetCheckedSilently(Form.CheckBox23, true);
  OpenPicture(WritePicture("a/one.bmp", 4, 4));
  EXPECT_EQ(Form.Edit1.Text(), "7");
  EXPECT_TRUE(Form.State.SettingsLoaded);
  EXPECT_EQ(Form.StatusBar1.PanelText(1), W(" Konf.:Pelk.init"));

  OpenPicture(WritePicture("b/two.bmp", 4, 4));
  // Still 7 and not the 9 of folder b, while the picture itself did change.
  EXPECT_EQ(Form.Edit1.Text(), "7");
  EXPECT_EQ(Form.State.Picture.PictureBaseName, "two");
  EXPECT_TRUE(Fake.Boxes.empty());
}

// The flag alone decides: with SettingsLoaded set by hand, the file beside the picture is neither
// applied nor named in the status bar. Edit1 keeps its default of 1.
TEST_F(WindowTest, NoPelkInitIsLoadedOnceSettingsWereLoaded) {
  WriteFile("a/Pelk.init", SettingsWithTool("7"));
  Form.State.SettingsLoaded = true;
  OpenPicture(WritePicture("a/one.bmp", 4, 4));
  EXPECT_EQ(Form.Edit1.Text(), "1");
  EXPECT_EQ(Form.StatusBar1.PanelText(1), "");
}

// The settings are read before the picture state is set, so a record that is one byte short stops
// the opening with no picture loaded.
TEST_F(WindowTest, AShortPelkInitEndsThePictureOpening) {
  WriteFile("a/Pelk.init", std::string(SettingsRecordSize - 1, '\1'));
  OpenPicture(WritePicture("a/one.bmp", 4, 4));
  EXPECT_EQ(Fake.Exceptions.size(), 1u);
  EXPECT_EQ(Form.StatusBar1.PanelText(1), W(" Konf.:Pelk.init"));  // shown before the read
  EXPECT_FALSE(Form.State.SettingsLoaded);
  EXPECT_FALSE(Form.State.Picture.PictureLoaded);
  EXPECT_EQ(Form.Edit1.Text(), "1");
}

// The about text and the three help commands. The help commands are called directly because no
// button click leads to them here.
TEST_F(WindowTest, AboutAndHelpCommands) {
  User.Clicks(Form.SpeedButton7);
  EXPECT_EQ(Fake.Messages, std::vector<std::string>{W("Időnként nézz be ide: https://pelk.example.org")});
  App.RunCommand([&] { Form.HelpContents(); });
  App.RunCommand([&] { Form.HelpSearch(); });
  App.RunCommand([&] { Form.HelpHowToUse(); });
  // One number per command, in the order of the three calls above.
  EXPECT_EQ(Fake.HelpCommands, (std::vector<int>{3, 261, 4}));
  // A replaced about text is the one shown.
  Texts.AboutText = "Visit us";
  // The text is looked up at the click, so a replacement shows without a new form.
  User.Clicks(Form.SpeedButton7);
  EXPECT_EQ(Fake.Messages.back(), "Visit us");
}

}  // namespace
}  // namespace pelk
