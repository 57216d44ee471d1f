// The entries of a dialog filter, as both window platforms read them.

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace pelk {
namespace {

TEST(FilterEntriesTest, TakesThePartsTwoByTwo) {
  struct Case {
    std::string_view Filter;
    std::vector<FilterEntry> Entries;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"Pictures (*.bmp)|*.bmp", {{"Pictures (*.bmp)", "*.bmp"}}},
      {"BMP|*.bmp|All|*.*", {{"BMP", "*.bmp"}, {"All", "*.*"}}},
      {"Several|*.png;*.jpg", {{"Several", "*.png;*.jpg"}}},
      {"No patterns", {{"No patterns", ""}}},
      {"A|*.a|B", {{"A", "*.a"}, {"B", ""}}},
      {"A|*.a|", {{"A", "*.a"}, {"", ""}}},
      {"|*.a", {{"", "*.a"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Filter);
    EXPECT_EQ(FilterEntries(c.Filter), c.Entries);
  }
}

}  // namespace
}  // namespace pelk
