/*
 * Checks that write_file_atomically either replaces the whole file or fails with the system's
 * message, leaving existing contents and no temporary file behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <system_error>
#include <vector>

#include "base/atomic_file.hpp"
#include "support/temp_home.hpp"

namespace zuvo::testing {
namespace {

namespace fs = std::filesystem;

TEST(AtomicFile, ReplacesWholeOrFailsWithTheSystemsText) {
  TempHome dir;
  const fs::path file = dir.path() / "f.txt";
  ASSERT_TRUE(write_file_atomically(file, "first"));
  ASSERT_TRUE(write_file_atomically(file, "second"));
  EXPECT_EQ(read_file(file), "second");
  // The folder named no does not exist and must not be created; the listing at the end would show
  // it.
  auto missing = write_file_atomically(dir.path() / "no" / "f.txt", "x");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), std::system_category().message(ENOENT));
  // Renaming over a folder fails; the folder and the old contents stay, no temporary file remains.
  fs::create_directory(dir.path() / "taken");
  std::ofstream(dir.path() / "taken" / "inside") << "keep";
  EXPECT_FALSE(write_file_atomically(dir.path() / "taken", "x"));
  EXPECT_EQ(read_file(dir.path() / "taken" / "inside"), "keep");
  std::vector<fs::path> names;
  for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename());
  // A directory iterator gives no fixed order, so the names are sorted before the comparison.
  std::ranges::sort(names);
  EXPECT_EQ(names, (std::vector<fs::path>{"f.txt", "taken"}));
}

}  // namespace
}  // namespace zuvo::testing
