// Choosing the post-processor file that the next generation runs use.

#include "model/files.h"
#include "model/language_texts.h"
#include "postprocessor/post_processor_file.h"
#include "ui/dialog_choice.h"
#include "ui/main_form.h"

namespace pelk {

void TMainForm::SpeedButton9Click() {
  FileDialog dialog;
  dialog.InitialDir = PathOf(State.Directories.PostProcessorFolder);
  dialog.Filter = Texts.FilterPostProcessor;
  ChoosePostProcessorFile(Plat.OpenFileDialog(dialog));
}

void TMainForm::ChoosePostProcessorFile(const std::optional<std::filesystem::path>& choice) {
  const auto chosen = AcceptChoice(choice, State.Directories.PostProcessorFolder);
  if (!chosen) return;
  const std::string& path = *chosen;
  LoadSelectedPostProcessor(path);
}

void TMainForm::LoadSelectedPostProcessor(const std::string& path) {
  // The path is remembered before loading, so a file that fails to load is still the one
  // the next start tries again; the loaded flag and the status keep what the last good
  // load left.
  State.Directories.PostProcessorPath = path;
  const std::string name = TextOfPath(FileNameOf(path));
  LoadPostProcessor(path, State.PostProcessor);
  State.PostProcessorLoaded = true;
  StatusBar2.SetPanelText(0, Texts.PrefixPostProcessor + name);
}

}  // namespace pelk
