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
#include "ui/main_form.h"

namespace pelk {

void TMainForm::FormCreate() {
  if (FileExists(LanguageFileName)) ReadLanguageFile(LanguageFileName);

  // The settings prefix shown here is already the language file's.
  if (FileExists(DefaultSettingsFileName)) LoadSettingsFile(DefaultSettingsFileName, DefaultSettingsFileName);

  Directories = {};
  if (FileExists(DirectoryMemoryFileName)) {
    const DirectoryMemoryRead read = ReadDirectoryMemory();
    Directories = read.Entries;
    if (!read.Complete) {
      Plat.MessageDlg(Texts.MsgAccessBlocked, MsgDlgType::Error);
      return;
    }
  }

  // A remembered post-processor that no longer exists is passed over without a word.
  const std::string path = Directories.PostProcessorPath;
  if (!path.empty() && FileExists(path)) LoadSelectedPostProcessor(path);
}

void TMainForm::FileExit() {
  // Back to the folder the program was started in; when that is gone, the files go into
  // the current folder.
  std::error_code ignored;
  std::filesystem::current_path(StartDir, ignored);

  // Each file is written whole or not at all. A failure ends the command here and the
  // window stays open, so the user can remove the cause and exit again.
  WriteSettingsRecord(DefaultSettingsFileName, CollectSettings());
  WriteDirectoryMemory(Directories);
  RunHandler(OnCloseWindow);
}

}  // namespace pelk
