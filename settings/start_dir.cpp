#include "settings/start_dir.h"

#include <system_error>

namespace pelk {

std::filesystem::path StartDir;

void TakeStartDir() {
  // A current folder that no longer exists leaves StartDir empty: the program still starts.
  std::error_code error;
  StartDir = std::filesystem::current_path(error);
  if (error) StartDir.clear();
}

}  // namespace pelk
