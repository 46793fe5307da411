#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "base/small_file.hpp"
#include "support/temp_home.hpp"

namespace zuvo::testing {
namespace {

namespace fs = std::filesystem;

// Whatever stands at the path, the read returns at once: the file's bytes, or nothing.
TEST(SmallFile, ReadsOnlyARegularFileWithinTheBound) {
  TempHome dir;
  std::ofstream(dir.path() / "small") << "12345";
  fs::create_directory(dir.path() / "folder");
  ASSERT_EQ(::mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
  fs::create_symlink("small", dir.path() / "link");

  EXPECT_EQ(read_small_file(dir.path() / "small", 5), "12345");
  EXPECT_EQ(read_small_file(dir.path() / "link", 5), "12345");
  EXPECT_EQ(read_small_file(dir.path() / "small", 4), std::nullopt);
  EXPECT_EQ(read_small_file(dir.path() / "missing", 5), std::nullopt);
  EXPECT_EQ(read_small_file(dir.path() / "folder", 5), std::nullopt);
  EXPECT_EQ(read_small_file(dir.path() / "fifo", 5), std::nullopt);  // no writer: would block a plain open
}

}  // namespace
}  // namespace zuvo::testing
