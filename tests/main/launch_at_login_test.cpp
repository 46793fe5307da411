/*
 * Checks that switching launch at login writes and removes an autostart entry in a temporary home.
 * SetUp points the plugin's manager at a file that exists there, and the failure cases swap that
 * path or break the home folder. The page's command answers with the new state and emits nothing,
 * while the tray item announces the requested state as an event.
 */
#include <gtest/gtest.h>

#include "runtime/plugins/launch_at_login.hpp"
#include "support/app_fixture.hpp"
#include "support/temp_home.hpp"

namespace zuvo::testing {
namespace {

namespace fs = std::filesystem;

class LaunchAtLoginSwitchTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    exe_ = home_.path() / "bin" / "zuvo";
    fs::create_directories(exe_.parent_path());
    // The file has to exist, because the manager refuses a path that leads nowhere.
    std::ofstream(exe_) << "#!/bin/sh\n";
    plugin().manager().set_executable_path([this]() -> Result<std::string> { return exe_.string(); });
  }
  runtime::LaunchAtLoginPlugin& plugin() { return *app().plugin<runtime::LaunchAtLoginPlugin>(); }
  fs::path entry() const { return home_.path() / ".config" / "autostart" / "Zuvo.desktop"; }
  // Dereferences the outcome unchecked, which relies on this command being a sync one that has
  // answered when call returns.
  Result<Json> toggle() { return *backend.call("toggle_launch_at_login"); }
  std::vector<Json> changed_events() const {
    std::vector<Json> out;
    for (const auto& e : backend.emitted)
      if (e.event == "launch-at-login-changed") out.push_back(e.payload);
    return out;
  }

  TempHome home_;
  fs::path exe_;
};

TEST_F(LaunchAtLoginSwitchTest, TheCommandFlipsTheRegistrationAndAnswersTheNewState) {
  auto on = toggle();
  ASSERT_TRUE(on) << on.error();
  EXPECT_EQ(*on, Json(true));
  EXPECT_NE(read_file(entry()).find("Exec=" + exe_.string() + " --flag --minimized\n"), std::string::npos);

  auto off = toggle();
  ASSERT_TRUE(off) << off.error();
  EXPECT_EQ(*off, Json(false));
  EXPECT_FALSE(fs::exists(entry()));
  // Neither an event nor a menu change: the page pushes the new state.
  EXPECT_TRUE(backend.emitted.empty());
  EXPECT_FALSE(backend.trays.at("main").menu->find("tray_launch_at_login")->checked());
}

TEST_F(LaunchAtLoginSwitchTest, TheCommandAnswersEachFailureAndLeavesTheRegistrationAsItWas) {
  plugin().manager().set_executable_path([]() -> Result<std::string> { return std::string("bin/zuvo"); });
  EXPECT_EQ(toggle().error(), "app path is not absolute: bin/zuvo");
  plugin().manager().set_executable_path([]() -> Result<std::string> { return std::string("/nowhere/zuvo"); });
  EXPECT_EQ(toggle().error(), "app path doesn't exist: /nowhere/zuvo");
  EXPECT_FALSE(fs::exists(entry()));

  // A folder that cannot be made: the system's own words.
  std::ofstream(home_.path() / ".config") << "a file where a folder should be";
  // The path is valid again, so the next error can come only from the folder.
  plugin().manager().set_executable_path([this]() -> Result<std::string> { return exe_.string(); });
  auto blocked = toggle();
  ASSERT_FALSE(blocked);
  // Either system message is accepted for making a folder beneath a plain file.
  EXPECT_TRUE(blocked.error() == std::system_category().message(ENOTDIR) ||
              blocked.error() == std::system_category().message(EEXIST))
      << blocked.error();

  ::setenv("HOME", "relative/home", 1);
  // A relative HOME is treated as no home at all, not resolved against the working folder.
  EXPECT_EQ(toggle().error(), "the home folder is not known");
}

TEST_F(LaunchAtLoginSwitchTest, TheTrayItemAnnouncesTheRequestedState) {
  runtime->menu_activated("tray_launch_at_login");
  EXPECT_TRUE(fs::exists(entry()));
  runtime->menu_activated("tray_launch_at_login");
  EXPECT_FALSE(fs::exists(entry()));
  // The first activation asks for on and the second for off, so both the values and their order
  // are checked.
  EXPECT_EQ(changed_events(), (std::vector<Json>{true, false}));
}

TEST_F(LaunchAtLoginSwitchTest, TheTrayItemAnnouncesEvenAFailedChange) {
  plugin().manager().set_executable_path([]() -> Result<std::string> { return std::string("/nowhere/zuvo"); });
  runtime->menu_activated("tray_launch_at_login");
  EXPECT_FALSE(fs::exists(entry()));
  // The event carries what was asked for, true, although no entry was written.
  EXPECT_EQ(changed_events(), std::vector<Json>{true});
}

TEST_F(LaunchAtLoginSwitchTest, AnUnreadableRegistrationStopsTheTrayItemSilently) {
  ::setenv("HOME", "relative/home", 1);
  // With the present state unreadable there is no opposite state to request, so unlike a failed
  // change this one emits nothing.
  runtime->menu_activated("tray_launch_at_login");
  EXPECT_TRUE(backend.emitted.empty());
  // The menu facility's flip stays: nothing corrects the mark.
  EXPECT_TRUE(backend.trays.at("main").menu->find("tray_launch_at_login")->checked());
}

}  // namespace
}  // namespace zuvo::testing
