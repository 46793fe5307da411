// Installation: the swap, its refusals, the way back when the new bundle cannot move in, and the
// administrator-rights fallback with its quoting.
#include "updater/package/install.hpp"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "test_files.hpp"

namespace zuvo::updater {
namespace {

using namespace test;
namespace fs = std::filesystem;
using E = ArchiveEntry;

constexpr const char* kMarker = R"({"kind": "zuvo-bundle", "identifier": "com.zuvo.app", "executable": "zuvo"})";

// A scratch folder with an installed bundle, a temporary folder of its own and stand-in tools on PATH.
class Install : public ::testing::Test {
 protected:
  void SetUp() override {
    old_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    old_tmpdir_ = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    fs::create_directories(tmp());
    ::chmod(tmp().c_str(), 0777);
    ::chmod(scratch_.path().c_str(), 0755);
    setenv("TMPDIR", tmp().c_str(), 1);
    // Stand-ins record their arguments, one per line; pkexec then says the user cancelled.
    write_file(bin() / "touch", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + (log() / "touch").string() + "\"\n", 0755);
    write_file(bin() / "pkexec", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + (log() / "pkexec").string() + "\"\nexit 126\n",
               0755);
    fs::create_directories(log());
    ::chmod(log().c_str(), 0777);
    setenv("PATH", (bin().string() + ":" + old_path_).c_str(), 1);
    write_file(location() / "zuvo-bundle.json", kMarker);
    write_file(location() / "zuvo", "old", 0755);
  }
  void TearDown() override {
    setenv("PATH", old_path_.c_str(), 1);
    if (old_tmpdir_.empty()) unsetenv("TMPDIR"); else setenv("TMPDIR", old_tmpdir_.c_str(), 1);
  }

  fs::path tmp() const { return scratch_ / "tmp"; }
  fs::path bin() const { return scratch_ / "bin"; }
  fs::path log() const { return scratch_ / "log"; }
  fs::path location() const { return scratch_ / "apps" / "zuvo"; }
  static std::vector<std::uint8_t> new_package(bool with_marker = true) {
    std::vector<E> entries{{E::File, "zuvo-3.1/zuvo", "new", 0755}, {E::File, "zuvo-3.1/share/readme", "hi"}};
    if (with_marker) entries.push_back({E::File, "zuvo-3.1/zuvo-bundle.json", kMarker});
    return make_tar_gz(entries);
  }
  bool old_bundle_intact() const {
    return read_file(location() / "zuvo") == "old" && fs::exists(location() / "zuvo-bundle.json");
  }
  bool temp_folder_empty() const { return fs::is_empty(tmp()); }

  Scratch scratch_;
  std::string old_path_, old_tmpdir_;
};

TEST_F(Install, ReplacesTheBundleUnderAnotherTopFolderNameAndTouchesIt) {
  ASSERT_EQ(install_package(new_package(), location()), Status{});
  EXPECT_EQ(read_file(location() / "zuvo"), "new");
  EXPECT_EQ(read_file(location() / "share/readme"), "hi");
  EXPECT_NE(fs::status(location() / "zuvo").permissions() & fs::perms::owner_exec, fs::perms::none);
  EXPECT_EQ(fs::status(location()).permissions() & fs::perms::mask,
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                fs::perms::others_exec);
  EXPECT_EQ(read_file(log() / "touch"), location().string() + "\n");
  EXPECT_TRUE(temp_folder_empty());
}

TEST_F(Install, RefusalsLeaveTheOldBundleAsItWas) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> package;
    std::string marker;
    std::string error;  // empty: any text
  };
  const std::string not_a_bundle = location().string() +
      " is not a Zuvo bundle directory (it holds no zuvo-bundle.json marking it as one), so it is left alone";
  const Case cases[] = {
      {"location without marker", new_package(), "", not_a_bundle},
      {"location with another marker", new_package(), R"({"kind": "something-else"})", not_a_bundle},
      {"location with a marker whose kind is no text", new_package(), R"({"kind": 5})", not_a_bundle},
      {"package without marker", new_package(false), kMarker,
       "invalid updater package: the folder in it is not a Zuvo bundle (no zuvo-bundle.json marking it as one)"},
      {"corrupt package", bytes_of("\x1f\x8b\x08\x00garbage garbage garbage"), kMarker, ""},
      {"escaping entry", make_tar_gz({{E::File, "top/../../x", "x"}}), kMarker,
       "Refusing to extract top/../../x: it leads outside the bundle"},
  };
  for (const auto& c : cases) {
    if (c.marker.empty()) fs::remove(location() / "zuvo-bundle.json");
    else write_file(location() / "zuvo-bundle.json", c.marker);
    const auto text = error_or(install_package(c.package, location()), "");
    if (c.error.empty()) EXPECT_FALSE(text.empty()) << c.name;
    else EXPECT_EQ(text, c.error) << c.name;
    EXPECT_EQ(read_file(location() / "zuvo"), "old") << c.name;
    EXPECT_FALSE(fs::exists(log() / "touch")) << c.name;
    EXPECT_TRUE(temp_folder_empty()) << c.name;
  }
}

TEST_F(Install, AFailedMoveInPutsTheOldBundleBack) {
  InstallOptions options;
  options.before_move_in = [&]() -> Status {
    EXPECT_FALSE(fs::exists(location()));
    return fail("No space left on device");
  };
  EXPECT_EQ(error_or(install_package(new_package(), location(), options), ""), "No space left on device");
  EXPECT_TRUE(old_bundle_intact());
  EXPECT_TRUE(temp_folder_empty());
}

TEST_F(Install, AcrossFileSystemsTheBundleIsCopiedBesideTheLocationFirst) {
  struct stat shm{}, here{};
  if (::stat("/dev/shm", &shm) != 0 || ::stat(scratch_.path().c_str(), &here) != 0 || shm.st_dev == here.st_dev)
    GTEST_SKIP() << "no second file system for the temporary folder";
  char pattern[] = "/dev/shm/zuvo-package-test-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  setenv("TMPDIR", pattern, 1);
  const auto installed = install_package(new_package(), location());
  const bool left_over = !fs::is_empty(pattern);
  fs::remove_all(pattern);
  ASSERT_EQ(installed, Status{});
  EXPECT_EQ(read_file(location() / "zuvo"), "new");
  EXPECT_FALSE(left_over);
  EXPECT_EQ(std::distance(fs::directory_iterator(location().parent_path()), fs::directory_iterator()), 1);
}

// A location whose folder the user may not write to goes through the administrator prompt; a
// cancelled prompt fails with the fixed text and changes nothing. Root writes anywhere, so as root
// the install runs in a child process as nobody.
TEST_F(Install, AnUnwritableFolderAsksForAdministratorRightsAndACancelChangesNothing) {
  ::chmod(location().parent_path().c_str(), 0555);
  const auto outcome = log() / "outcome";
  const auto run = [&] {
    const auto text = error_or(install_package(new_package(), location()), "ok");
    write_file(outcome, text);
  };
  if (::geteuid() == 0) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
      run();
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  } else {
    run();
  }
  ::chmod(location().parent_path().c_str(), 0755);
  EXPECT_EQ(read_file(outcome), "Failed to move the new app into place");
  EXPECT_TRUE(old_bundle_intact());
  EXPECT_TRUE(temp_folder_empty());
  const auto argv = read_file(log() / "pkexec");
  const std::string prefix = "/bin/sh\n-c\nrm -rf -- '" + location().string() + "' && mv -- '" + tmp().string() +
                             "/zuvo-update-staging-";
  EXPECT_EQ(argv.substr(0, prefix.size()), prefix) << argv;
  EXPECT_TRUE(argv.ends_with("' '" + location().string() + "'\n")) << argv;
}

TEST(ElevatedMoveCommand, EveryCharacterOfBothPathsIsLiteral) {
  Scratch scratch;
  for (const std::string name : {"it's", "two  spaces", "$HOME `id` $(id)", "back\\slash \"quoted\"", "-dash", "new\nline"}) {
    const auto staged = scratch / ("staged " + name);
    const auto location = scratch / ("app " + name);
    write_file(staged / "file", "new");
    write_file(location / "file", "old");
    write_file(location / "other", "old");
    ASSERT_EQ(sh(elevated_move_command(staged, location)), 0) << name;
    EXPECT_EQ(read_file(location / "file"), "new") << name;
    EXPECT_FALSE(fs::exists(location / "other")) << name;
    EXPECT_FALSE(fs::exists(staged)) << name;
  }
  EXPECT_EQ(elevated_move_command("/t/a'b", "/A/x y"), "rm -rf -- '/A/x y' && mv -- '/t/a'\\''b' '/A/x y'");
}

}  // namespace
}  // namespace zuvo::updater
