#include "model/temporary_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace pelk {
namespace {

TEST(TemporaryFolderTest, IsANewFolderOfItsOwnRemovedWithWhatItHolds) {
  std::filesystem::path kept, nested;
  {
    const TemporaryFolder first("pelk-folder-test-");
    const TemporaryFolder second("pelk-folder-test-");
    EXPECT_NE(first.Path(), second.Path());
    EXPECT_TRUE(std::filesystem::is_directory(first.Path()));
    EXPECT_TRUE(std::filesystem::is_empty(first.Path()));
    // Under the temporary folder (which Windows names with a separator at its end).
    EXPECT_EQ((first.Path().parent_path() / "").lexically_normal(), (std::filesystem::temp_directory_path() / "").lexically_normal());
    EXPECT_EQ(first.Path().filename().string().rfind("pelk-folder-test-", 0), 0u);
    kept = first.Path();
    nested = first.PathOf("inner");
    std::filesystem::create_directory(nested);
    std::ofstream(nested / "file.txt") << "content";
  }
  EXPECT_FALSE(std::filesystem::exists(kept));
}

}  // namespace
}  // namespace pelk
