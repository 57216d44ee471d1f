#include "platform/platform.h"

namespace pelk {

std::vector<FilterEntry> FilterEntries(std::string_view filter) {
  std::vector<FilterEntry> entries;
  if (filter.empty()) return entries;
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t bar = filter.find('|', start);
    parts.push_back(filter.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  for (std::size_t i = 0; i < parts.size(); i += 2) {
    entries.push_back({parts[i], i + 1 < parts.size() ? parts[i + 1] : std::string_view()});
  }
  return entries;
}

}  // namespace pelk
