// The window's creation handler and the exit command: the program's own files in the
// start folder, read at start and written on exit.

#include <filesystem>
#include <system_error>

#include "model/files.h"
#include "model/language_texts.h"
#include "settings/directory_memory.h"
#include "settings/language_file.h"
#include "settings/settings_record.h"
#include "settings/start_dir.h"
#include "settings/window_choices.h"
#include "ui/main_form.h"

namespace pelk {

void TMainForm::FormCreate() {
  // The folder the program's main left current is the start folder.
  State.StartDir = TakeStartDir();
  if (FileExists(LanguageFileName)) ReadLanguageFile(LanguageFileName);

  // The settings prefix shown here is already the language file's.
  if (FileExists(DefaultSettingsFileName)) LoadSettingsFile(DefaultSettingsFileName, DefaultSettingsFileName);

  // The window's own choices; lines of keys this version does not know are kept for the exit.
  Choices = ReadWindowChoices();
  SetCheckedSilently(ShortestOrderBox, Choices.ShortestOrder);

  State.Directories = {};
  if (FileExists(DirectoryMemoryFileName)) {
    const DirectoryMemoryRead read = ReadDirectoryMemory();
    State.Directories = read.Entries;
    if (!read.Complete) {
      Plat.MessageDlg(Texts.MsgAccessBlocked, MsgDlgType::Error);
      return;
    }
  }

  // A remembered post-processor that no longer exists is passed over without a word.
  const std::string path = State.Directories.PostProcessorPath;
  if (!path.empty() && FileExists(path)) LoadSelectedPostProcessor(path);
}

void TMainForm::FileExit() {
  // Back to the folder the program was started in; when that is gone, the files go into
  // the current folder.
  std::error_code ignored;
  std::filesystem::current_path(State.StartDir, ignored);

  // Each file is written whole or not at all. A failure ends the command here and the
  // window stays open, so the user can remove the cause and exit again.
  WriteSettingsRecord(DefaultSettingsFileName, CollectSettings());
  WriteDirectoryMemory(State.Directories);
  // Written once there is something to remember, so that a window whose choices were never
  // changed leaves the start folder as it always did.
  Choices.ShortestOrder = IsCheckedSilently(ShortestOrderBox);
  if (Choices != WindowChoices{} || FileExists(WindowChoicesFileName)) WriteWindowChoices(Choices);
  RunHandler(OnCloseWindow);
}

}  // namespace pelk
