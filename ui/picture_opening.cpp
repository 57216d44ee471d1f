// Opening a picture, and the about message and help commands.

#include <cerrno>
#include <fstream>
#include <cstdio>
#include <optional>

#include "bitmap/bitmap_reader.h"
#include "generation/grey_depth.h"
#include "halftone/grey_raster.h"
#include "halftone/raster_conversion.h"
#include "model/errors.h"
#include "model/files.h"
#include "model/job_model.h"
#include "model/language_texts.h"
#include "model/number_text.h"
#include "settings/settings_record.h"
#include "ui/dialog_choice.h"
#include "ui/main_form.h"
#include "ui/picture_conversion.h"
#include "ui/status_texts.h"

namespace pelk {
namespace {

BitmapHeaderInfo ReadHeaderOf(const std::string& path, const std::string& name) {
  // Opened for reading only, so a read-only picture opens too.
  std::ifstream file(PathOf(path), std::ios::binary | std::ios::in);
  if (!file) throw InOutError(InOutMessage(FileStep::Open, path, errno));
  return ReadBitmapHeader(file, name);
}

// The rasters of converted pictures, for as long as the window is there.
RasterFolder& Rasters(WindowState& state) {
  if (!state.Rasters) state.Rasters.emplace();
  return *state.Rasters;
}

std::string ConversionChoicesPath(const WindowState& state) {
  return (state.StartDir / ConversionChoicesFileName).string();
}

// The dots of the next runs: depth from the grey of `greyPath`, or (empty) the depth
// field's. Its dots are single points: the join boxes have no say then.
void UseDotDepths(TMainForm& form, const std::string& greyPath, double toolAngle) {
  DotDepthOptions& depths = form.State.DotDepths;
  const std::string previous = depths.GreyPath;
  depths = {};
  if (!greyPath.empty()) {
    depths.Mode = DotDepth::Grey;
    depths.GreyPath = greyPath;
    depths.ToolAngle = toolAngle;
  }
  if (!previous.empty() && previous != greyPath) std::remove(previous.c_str());
  form.CheckBox11.SetEnabled(greyPath.empty());
  form.CheckBox12.SetEnabled(greyPath.empty());
}

}  // namespace

void TMainForm::SpeedButton8Click() {
  FileDialog dialog;
  dialog.InitialDir = PathOf(State.Directories.PictureFolder);
  dialog.Filter = Texts.FilterAllPictures + "|" + Texts.FilterPicture + "|" + Texts.FilterAllFiles;
  dialog.PicturePreview = true;
  OpenPictureFile(Plat.OpenFileDialog(dialog));
}

void TMainForm::OpenPictureFile(const std::optional<std::filesystem::path>& choice) {
  const auto chosen = AcceptChoice(choice, State.Directories.PictureFolder);
  if (!chosen) return;
  const std::string& path = *chosen;

  // Default settings beside the picture, only while no settings have been loaded: the
  // current folder is now the picture's.
  if (!State.SettingsLoaded && FileExists(DefaultSettingsFileName)) {
    LoadSettingsFile(DefaultSettingsFileName, DefaultSettingsFileName);
  }

  const std::string fileName = PictureFileName(path);
  const std::string nameText = TextOfPath(fileName);
  if (!IsOneBitBmpFile(path)) {
    OpenConvertedPicture(path, nameText);
    return;
  }
  const BitmapHeaderInfo header = ReadHeaderOf(path, nameText);
  if (header.BitCount != 1) Plat.MessageDlg(Texts.MsgNotOneBit, MsgDlgType::Warning);
  if (header.Width > MaxPictureWidth) {
    // The picture opened before stays the job's picture.
    Plat.MessageDlg(Texts.MsgPictureTooWide, MsgDlgType::Warning);
    return;
  }

  PictureState& picture = State.Picture;
  picture.PicturePath = path;
  UseDotDepths(*this, {}, DefaultToolAngle);
  State.PictureName = CutText(nameText, VariableTextLimit);  // as [bmpfile] holds it
  picture.PictureBaseName = fileName.size() > 4 ? fileName.substr(0, fileName.size() - 4) : std::string();
  picture.PictureWidth = header.Width;
  picture.PictureHeight = header.Height;
  picture.PictureLoaded = true;
  StatusBar2.SetPanelText(1, Texts.PrefixPicture + nameText);

  // 397, not the preview area's 383, as the window has always done.
  const bool stretch = header.Width > 373 || header.Height > 397;
  SetCheckedSilently(CheckBox19, stretch);
  Image5.SetStretch(stretch);
  // The preview never goes on showing the picture before: when this one cannot be shown,
  // it says why, and the status below still describes the new picture.
  ShowPicture(path, header.Width, header.Height);
}

void TMainForm::ShowPicture(const std::string& path, std::int32_t width, std::int32_t height) {
  // The preview never goes on showing the picture before: when this one cannot be shown,
  // it says why, and the status below still describes the new picture.
  const std::optional<std::string> previewFailure = Plat.LoadPreview(Image5, PathOf(path));
  if (previewFailure) Image5.SetPicture({});
  Image5.SetNote(previewFailure.value_or(std::string()));

  const long double pitchX = ParseNumber(GetTextSilently(Edit9));
  const long double pitchY = ParseNumber(GetTextSilently(Edit10));
  StatusBar1.SetPanelText(2, PixelSizeText(width, height));
  StatusBar1.SetPanelText(3, WorkAreaText(width, height, pitchX, pitchY));
}

void TMainForm::OpenConvertedPicture(const std::string& path, const std::string& nameText) {
  const PictureOpener open = [path] { return OpenPictureSource(path); };
  ConversionSource source;
  source.Open = open;
  source.Name = nameText;
  {
    const std::unique_ptr<PictureSource> picture = open();
    source.Width = picture->Width();
    source.Height = picture->Height();
  }
  source.PitchX = ParseNumber(GetTextSilently(Edit9));
  source.PitchY = ParseNumber(GetTextSilently(Edit10));
  ConversionWindow window;
  PictureConversion conversion(window, source, ReadConversionChoices(ConversionChoicesPath(State)));
  // Cancel keeps the picture opened before.
  if (!Plat.RunConversionWindow(window)) return;
  const std::optional<RasterChoice> choice = conversion.Choice();
  if (!choice) return;
  WriteConversionChoices(ConversionChoicesPath(State), conversion.Choices());

  // Each raster gets a name of its own, so that the preview reads the new one.
  const int raster = ++State.RastersWritten;
  const std::string rasterPath = Rasters(State).PathOf("raster-" + std::to_string(raster) + ".bmp");
  // A large picture takes a while: the progress shows, and Cancel leaves no raster and the
  // picture before.
  const RowProgress progress = [this](std::int64_t done, std::int64_t total) { App.ReportProgress(done, total); };
  std::string greyPath;
  if (conversion.GreyDepth()) {
    // The grey of every raster point beside the raster of the points of some darkness.
    greyPath = Rasters(State).PathOf("grey-" + std::to_string(raster) + ".pgm");
    WriteGreyRaster(rasterPath, greyPath, open, *choice, CheckBox9.Checked() && !CheckBox10.Checked(), nameText,
                    progress);
  } else {
    WriteConvertedRaster(rasterPath, open, *choice, nameText, progress);
  }
  UseDotDepths(*this, greyPath, conversion.ToolAngle());
  PictureState& picture = State.Picture;
  const std::string previous = picture.PicturePath;

  // The raster is the job's picture; its names are the picture's own.
  picture.PicturePath = rasterPath;
  State.PictureName = CutText(nameText, VariableTextLimit);  // as [bmpfile] holds it
  const std::string fileName = FileNameOf(path);
  const std::size_t dot = fileName.rfind('.');
  picture.PictureBaseName = dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot);
  picture.PictureWidth = static_cast<std::int32_t>(choice->Width);
  picture.PictureHeight = static_cast<std::int32_t>(choice->Height);
  picture.PictureLoaded = true;
  if (previous.rfind(Rasters(State).PathOf(""), 0) == 0) std::remove(previous.c_str());
  StatusBar2.SetPanelText(1, Texts.PrefixPicture + nameText);
  const bool stretch = choice->Width > 373 || choice->Height > 397;
  SetCheckedSilently(CheckBox19, stretch);
  Image5.SetStretch(stretch);
  ShowPicture(rasterPath, picture.PictureWidth, picture.PictureHeight);
  // The times shown were the job before's: another picture is another job.
  State.LastRun.reset();
  Label31.SetCaption(InitialTimeCaption);
  TravelTime.SetCaption(InitialTimeCaption);
}

void TMainForm::HelpAbout() { Plat.ShowMessage(Texts.AboutText); }
void TMainForm::HelpContents() { Plat.HelpCommand(HelpCommandContents); }
void TMainForm::HelpSearch() { Plat.HelpCommand(HelpCommandPartialKey); }
void TMainForm::HelpHowToUse() { Plat.HelpCommand(HelpCommandHelpOnHelp); }

}  // namespace pelk
