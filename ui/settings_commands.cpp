// Settings files: the window read into a record and a record applied to the window, and
// the commands that open and save them.

#include <filesystem>
#include <optional>
#include <string>

#include "generation/job_setup.h"
#include "model/files.h"
#include "model/language_texts.h"
#include "model/text_encoding.h"
#include "platform/platform.h"
#include "settings/settings_record.h"
#include "ui/dialog_choice.h"
#include "ui/main_form.h"

namespace pelk {
namespace {

// The order in which ApplySettings sets the fields.
constexpr int AppliedFields[] = {14, 15, 16, 11, 13, 8, 1, 3, 9, 10, 7, 20, 4, 6, 17, 18, 19, 21, 22, 23, 2, 5, 12, 24, 25};

// A settings file chosen in the open or the save dialog (`show`), which starts in the
// settings folder; the chosen file's folder becomes the settings folder. Nothing when the
// dialog was cancelled.
std::optional<std::string> ChooseSettingsFile(Platform& platform, std::string& settingsFolder,
                                              const std::string& filter,
                                              std::optional<std::filesystem::path> (Platform::*show)(const FileDialog&)) {
  FileDialog dialog;
  dialog.InitialDir = PathOf(settingsFolder);
  dialog.Filter = filter;
  return AcceptChoice((platform.*show)(dialog), settingsFolder);
}

}  // namespace

SettingsRecord TMainForm::CollectSettings() {
  const ParameterSet parameters = ReadParametersSilently();
  for (int k = 1; k <= EditCount; ++k) SetParameterTextOfEdit(State.Params, k, parameters.Edits[k]);
  SettingsRecord record = RecordOfParameters(parameters, State.StoredFlags);
  State.StoredFlags = record.Flags;
  return record;
}

void TMainForm::ApplySettings(const SettingsRecord& record) {
  ParameterSet stored;
  ApplyRecordToParameters(record, stored);
  const auto applyBox = [&](int box) { SetCheckedSilently(*CheckBoxNumber(box), stored.Boxes[box]); };
  for (int box = 1; box <= 18; ++box) applyBox(box);
  applyBox(21);
  applyBox(22);
  applyBox(23);
  App.SetShowHint(stored[Box::ShowHints]);
  applyBox(24);
  for (int edit : AppliedFields) SetTextSilently(EditNumber(edit), stored.Edits[edit]);
  State.SettingsLoaded = true;
}

void TMainForm::LoadSettingsFile(const std::string& path, const std::string& shownName) {
  StatusBar1.SetPanelText(1, Texts.PrefixSettings + shownName);
  // Read whole before anything is applied, so a failed read changes no control.
  const SettingsRecord record = ReadSettingsRecord(path);
  State.StoredFlags = record.Flags;
  ApplySettings(record);
}

void TMainForm::FileOpen() {
  const auto chosen =
      ChooseSettingsFile(Plat, State.Directories.SettingsFolder, Texts.FilterOpenSettings, &Platform::OpenFileDialog);
  if (!chosen) return;
  const std::string& path = *chosen;
  LoadSettingsFile(path, TextOfPath(FileNameOf(path)));
  // The loaded pitches change the work area of the picture; a pitch that is no number is
  // reported as it is when typed.
  if (State.Picture.PictureLoaded) ShowWorkArea();
}

void TMainForm::FileSaveAs() {
  const auto chosen =
      ChooseSettingsFile(Plat, State.Directories.SettingsFolder, Texts.FilterSaveSettings, &Platform::SaveFileDialog);
  if (!chosen) return;
  const std::string& chosenPath = *chosen;
  // ".init" only when the name does not end with it already; the file is written whole
  // or not at all.
  WriteSettingsRecord(OutputPathFor(chosenPath, "init"), CollectSettings());
}

}  // namespace pelk
