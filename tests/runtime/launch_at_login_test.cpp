/*
 * Checks starting the program at login, which is on exactly while a file exists: a launch agent on
 * macOS, an autostart entry on Linux. The platform and the program's path are passed in, so both
 * forms are tested on one machine inside a temporary home folder. Enabling first checks the name,
 * home and program, then writes the file; disabling deletes it.
 */
#include <gtest/gtest.h>

#include "runtime/plugins/launch_at_login.hpp"
#include "support/temp_home.hpp"

namespace zuvo::testing {
namespace {

namespace fs = std::filesystem;
using runtime::LaunchAtLogin;
using platform::LoginMechanism;
using platform::linux_platform;
using platform::macos_platform;

class LaunchAtLoginManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    exe_ = home_.path() / "Zuvo.app" / "Contents" / "MacOS" / "Zuvo";
    fs::create_directories(exe_.parent_path());
    std::ofstream(exe_) << "binary";
  }
  // The lambda reads exe_ through the fixture when it is called, so a manager must not outlive the
  // test that made it.
  LaunchAtLogin manager(const platform::Platform& system) {
    return LaunchAtLogin({"Zuvo", {"--flag", "--minimized"}, &system,
                          [this]() -> Result<std::string> { return exe_.string(); }});
  }
  TempHome home_;
  fs::path exe_;
};

TEST_F(LaunchAtLoginManagerTest, TheLaunchAgentIsOnExactlyWhileItsFileExists) {
  auto m = manager(macos_platform());
  const fs::path plist = home_.path() / "Library" / "LaunchAgents" / "Zuvo.plist";
  EXPECT_EQ(*m.file(), plist);
  EXPECT_FALSE(*m.is_enabled());
  ASSERT_TRUE(m.enable());  // the folder is created
  EXPECT_TRUE(*m.is_enabled());
  const std::string text = read_file(plist);
  // Searching for one joined string proves the order as well: the program first, then its
  // arguments, with nothing in between.
  EXPECT_NE(text.find("<string>" + exe_.string() + "</string>\n\t\t<string>--flag</string>\n\t\t<string>--minimized"),
            std::string::npos);
  EXPECT_NE(text.find("<key>RunAtLoad</key>\n\t<true/>"), std::string::npos);
  ASSERT_TRUE(m.enable());  // again: replaced, not duplicated
  EXPECT_EQ(read_file(plist), text);
  ASSERT_TRUE(m.disable());
  EXPECT_FALSE(fs::exists(plist));
  EXPECT_TRUE(m.disable());  // already off
  // Nothing but the folder is left behind: no temporary files.
  EXPECT_TRUE(fs::is_empty(plist.parent_path()));
}

TEST_F(LaunchAtLoginManagerTest, TheAutostartEntryFollowsXdgConfigHome) {
  // Made before the variable is set, yet it follows both the setting and the unsetting: the folder
  // is worked out on each call and not stored.
  auto m = manager(linux_platform());
  ::setenv("XDG_CONFIG_HOME", (home_.path() / "cfg").c_str(), 1);
  ASSERT_TRUE(m.enable());
  const fs::path entry = home_.path() / "cfg" / "autostart" / "Zuvo.desktop";
  EXPECT_NE(read_file(entry).find("Exec=" + exe_.string() + " --flag --minimized\n"), std::string::npos);
  EXPECT_EQ(fs::status(entry).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_FALSE(*m.is_enabled());  // now looks under ~/.config
}

TEST_F(LaunchAtLoginManagerTest, EnableChecksTheProgramBeforeWriting) {
  const std::pair<std::string, std::string> cases[] = {
      {"Zuvo.app/Contents/MacOS/Zuvo", "app path is not absolute: Zuvo.app/Contents/MacOS/Zuvo"},
      {"/missing/Zuvo", "app path doesn't exist: /missing/Zuvo"},
  };
  for (const auto& [path, error] : cases) {
    LaunchAtLogin m({"Zuvo", {}, &macos_platform(), [&path]() -> Result<std::string> { return path; }});
    EXPECT_EQ(m.enable().error(), error);
    // A refused program leaves no trace, not even the folder that a successful enable would
    // create.
    EXPECT_FALSE(fs::exists(home_.path() / "Library"));
  }
}

TEST_F(LaunchAtLoginManagerTest, UnusableNamesAndHomesAreRefused) {
  // Each of these is empty, a dot name or contains a separator. "../Zuvo", for instance, would put
  // the file outside the autostart folder.
  for (const char* name : {"", ".", "..", "../Zuvo", "a/b"}) {
    // No path function is given: the name is refused before one would be needed.
    LaunchAtLogin m({name, {}, &linux_platform(), {}});
    EXPECT_EQ(m.is_enabled().error(), std::string("not a usable launch-at-login name: ") + name);
  }
  ::setenv("HOME", "relative", 1);
  EXPECT_EQ(manager(macos_platform()).enable().error(), "the home folder is not known");
}

TEST_F(LaunchAtLoginManagerTest, TheRunningProgramsPathIsAbsoluteAndExists) {
  auto path = runtime::current_executable_path();
  ASSERT_TRUE(path) << path.error();
  EXPECT_TRUE(fs::path(*path).is_absolute());
  EXPECT_TRUE(fs::exists(*path));
  EXPECT_EQ(platform::this_platform().login_mechanism, LoginMechanism::XdgAutostart);
}

}  // namespace
}  // namespace zuvo::testing
