#pragma once
// The directory memory: the folders the file dialogs start in and the post-processor file
// chosen last. Each entry holds a path in the platform's encoding, empty until its command
// first sets it; start-up and exit carry the entries from one run of the program to the
// next.

#include <string>

namespace pelk {

struct DirectoryMemory {
  std::string PictureFolder;        // set by the picture opening after its dialog
  std::string PostProcessorFolder;  // set by the post-processor selection after its dialog
  std::string ProgramFolder;        // set by the generation command after its dialog
  std::string SettingsFolder;       // set by opening and saving settings files
  std::string PostProcessorPath;    // the post-processor file chosen last, reloaded at start
};

extern DirectoryMemory Directories;

}  // namespace pelk
