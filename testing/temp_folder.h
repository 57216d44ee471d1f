#pragma once

// A fresh folder for one test, removed with everything in it afterwards.

#include <filesystem>
#include <string>
#include <string_view>

#include "model/temporary_folder.h"

namespace pelk {

class TempFolder {
 public:
  /// Creates a new, empty folder with a unique name under the system's temp folder.
  TempFolder() : folder_("pelk-test-") {}
  /// Restores the current folder if Enter changed it, then removes the folder.
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return folder_.Path(); }
  /// Makes the folder the process's current folder until destruction.
  void Enter();

 private:
  TemporaryFolder folder_;
  std::filesystem::path previous_;  // the current folder before Enter, empty if not entered
};

/// Writes bytes to a file as they are (replacing it); throws std::runtime_error.
void WriteBinaryFile(const std::filesystem::path& path, std::string_view bytes);
/// A whole file's bytes; throws std::runtime_error if it cannot be read.
std::string ReadBinaryFile(const std::filesystem::path& path);

}  // namespace pelk
