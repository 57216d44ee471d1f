#include "model/temporary_folder.h"

#include <random>
#include <system_error>

#include "model/errors.h"
#include "model/files.h"
#include "model/text_encoding.h"

namespace pelk {

namespace fs = std::filesystem;

TemporaryFolder::TemporaryFolder(std::string_view prefix) {
  std::error_code error;
  const fs::path base = fs::temp_directory_path(error);
  fs::path candidate = base / prefix;
  if (!error) {
    std::random_device device;
    for (int attempt = 0; attempt < 100; ++attempt) {
      const auto tag = (static_cast<unsigned long long>(device()) << 32) ^ device();
      candidate = base / (std::string(prefix) + std::to_string(tag));
      // False when the name is there already: the folder is always a new one.
      if (fs::create_directory(candidate, error)) {
        path_ = std::move(candidate);
        return;
      }
      if (error) break;
    }
    if (!error) error = std::make_error_code(std::errc::file_exists);
  }
  throw InOutError(InOutMessage(FileStep::CreateFolder, Utf8Of(candidate), Cp1250FromUtf8(error.message())));
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

}  // namespace pelk
