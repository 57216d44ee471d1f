#include "ui/dialog_choice.h"

#include <string_view>

#include "model/text_encoding.h"

namespace pelk {

namespace fs = std::filesystem;

std::string CurrentFolder() { return fs::current_path().string(); }

std::optional<std::string> AcceptChoice(const std::optional<fs::path>& chosen, std::string& folder) {
  if (!chosen || chosen->empty()) return std::nullopt;
  const fs::path absolute = fs::absolute(*chosen);
  fs::current_path(absolute.parent_path());
  folder = CurrentFolder();
  return absolute.string();
}

std::string TextOfPath(const fs::path& path) {
  const std::u8string utf8 = path.u8string();
  return Cp1250FromUtf8(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
}

}  // namespace pelk
