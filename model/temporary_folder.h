#pragma once
// A folder of one object's own under the system's temporary folder: for the rasters of a
// process, a toolpath's program, a test's or a benchmark's files.

#include <filesystem>
#include <string>
#include <string_view>

namespace pelk {

class TemporaryFolder {
 public:
  /// Creates a new, empty folder under the system's temporary folder, named `prefix` and
  /// a random number: never one that is there already. Throws InOutError when it cannot.
  explicit TemporaryFolder(std::string_view prefix);
  /// Removes the folder with everything in it.
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  /// A path in the folder.
  std::filesystem::path PathOf(std::string_view fileName) const { return path_ / fileName; }

 private:
  std::filesystem::path path_;
};

}  // namespace pelk
