#include <gtest/gtest.h>

#include "runtime/plugins/launch_agent.hpp"
#include "runtime/plugins/launch_at_login.hpp"
#include "runtime/plugins/xdg_autostart.hpp"
#include "support/temp_home.hpp"

namespace zuvo::testing {
namespace {

namespace fs = std::filesystem;
using runtime::LaunchAtLogin;
using platform::LoginMechanism;

const std::vector<std::string> kArgv{"/Applications/Zuvo.app/Contents/MacOS/Zuvo", "--flag", "--minimized"};

TEST(LaunchAgent, WritesTheThreeKeys) {
  auto plist = runtime::launch_agent::render("Zuvo", kArgv);
  ASSERT_TRUE(plist) << plist.error();
  EXPECT_EQ(*plist,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\">\n"
            "<dict>\n"
            "\t<key>Label</key>\n"
            "\t<string>Zuvo</string>\n"
            "\t<key>ProgramArguments</key>\n"
            "\t<array>\n"
            "\t\t<string>/Applications/Zuvo.app/Contents/MacOS/Zuvo</string>\n"
            "\t\t<string>--flag</string>\n"
            "\t\t<string>--minimized</string>\n"
            "\t</array>\n"
            "\t<key>RunAtLoad</key>\n"
            "\t<true/>\n"
            "</dict>\n"
            "</plist>\n");
  EXPECT_EQ(runtime::launch_agent::file_path("/Users/ada", "Zuvo"), "/Users/ada/Library/LaunchAgents/Zuvo.plist");
}

TEST(LaunchAgent, EscapesTextAndRefusesWhatXmlCannotHold) {
  auto plist = runtime::launch_agent::render("A&B", {std::vector<std::string>{"/x/<it's> \"q\"\r"}});
  ASSERT_TRUE(plist);
  EXPECT_NE(plist->find("<string>A&amp;B</string>"), std::string::npos);
  EXPECT_NE(plist->find("<string>/x/&lt;it&apos;s&gt; &quot;q&quot;&#13;</string>"), std::string::npos);
  auto bad = runtime::launch_agent::render("Zuvo", {std::vector<std::string>{"/x/\x01y"}});
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "text cannot be stored in a launch agent: /x/\x01y");
}

TEST(XdgAutostart, QuotesExecArguments) {
  const std::pair<const char*, const char*> cases[] = {
      {"/usr/bin/zuvo", "/usr/bin/zuvo"},
      {"--flag", "--flag"},
      {"/opt/My Apps/zuvo", "\"/opt/My Apps/zuvo\""},
      {"a\"b", "\"a\\\"b\""},
      {"$HOME", "\"\\$HOME\""},
      {"back\\slash", "\"back\\\\slash\""},
      {"tick`", "\"tick\\`\""},
      {"it's", "\"it's\""},
      {"100%", "100%%"},
      {"100% sure", "\"100%% sure\""},
      {"", "\"\""},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
  };
  for (const auto& [argument, quoted] : cases) EXPECT_EQ(runtime::xdg_autostart::quote_exec_argument(argument), quoted);
}

TEST(XdgAutostart, WritesADesktopEntryWithTheFilesOwnEscapes) {
  auto entry = runtime::xdg_autostart::render("Zuvo", kArgv);
  ASSERT_TRUE(entry) << entry.error();
  EXPECT_EQ(*entry,
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Version=1.0\n"
            "Name=Zuvo\n"
            "Exec=/Applications/Zuvo.app/Contents/MacOS/Zuvo --flag --minimized\n"
            "Terminal=false\n"
            "X-GNOME-Autostart-enabled=true\n");
  // Inside quotes a backslash is escaped for Exec, then again for the string value: four in the file.
  auto odd = runtime::xdg_autostart::render("Zuvo", {std::vector<std::string>{"/a\\b c", "line\nbreak"}});
  ASSERT_TRUE(odd);
  EXPECT_NE(odd->find("Exec=\"/a\\\\\\\\b c\" \"line\\nbreak\"\n"), std::string::npos) << *odd;
  for (const char* bad : {"/x/\x7F", "/x/\xC3", "/x/\xED\xA0\x80", "/x/\x1B"})
    EXPECT_EQ(runtime::xdg_autostart::render("Zuvo", {std::vector<std::string>{bad}}).error(),
              std::string("text cannot be stored in an autostart entry: ") + bad);
}

TEST(XdgAutostart, HonoursAnAbsoluteConfigHome) {
  using runtime::xdg_autostart::file_path;
  EXPECT_EQ(file_path("/home/ada", std::nullopt, "Zuvo"), "/home/ada/.config/autostart/Zuvo.desktop");
  EXPECT_EQ(file_path("/home/ada", "/cfg", "Zuvo"), "/cfg/autostart/Zuvo.desktop");
  EXPECT_EQ(file_path("/home/ada", "", "Zuvo"), "/home/ada/.config/autostart/Zuvo.desktop");
  EXPECT_EQ(file_path("/home/ada", "cfg", "Zuvo"), "/home/ada/.config/autostart/Zuvo.desktop");
}

class LaunchAtLoginManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    exe_ = home_.path() / "Zuvo.app" / "Contents" / "MacOS" / "Zuvo";
    fs::create_directories(exe_.parent_path());
    std::ofstream(exe_) << "binary";
  }
  LaunchAtLogin manager(LoginMechanism mechanism) {
    return LaunchAtLogin({"Zuvo", {"--flag", "--minimized"}, mechanism,
                          [this]() -> Result<std::string> { return exe_.string(); }});
  }
  TempHome home_;
  fs::path exe_;
};

TEST_F(LaunchAtLoginManagerTest, TheLaunchAgentIsOnExactlyWhileItsFileExists) {
  auto m = manager(LoginMechanism::LaunchAgent);
  const fs::path plist = home_.path() / "Library" / "LaunchAgents" / "Zuvo.plist";
  EXPECT_EQ(*m.file(), plist);
  EXPECT_FALSE(*m.is_enabled());
  ASSERT_TRUE(m.enable());  // the folder is created
  EXPECT_TRUE(*m.is_enabled());
  const std::string text = read_file(plist);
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
  auto m = manager(LoginMechanism::XdgAutostart);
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
    LaunchAtLogin m({"Zuvo", {}, LoginMechanism::LaunchAgent, [&path]() -> Result<std::string> { return path; }});
    EXPECT_EQ(m.enable().error(), error);
    EXPECT_FALSE(fs::exists(home_.path() / "Library"));
  }
}

TEST_F(LaunchAtLoginManagerTest, UnusableNamesAndHomesAreRefused) {
  for (const char* name : {"", ".", "..", "../Zuvo", "a/b"}) {
    LaunchAtLogin m({name, {}, LoginMechanism::XdgAutostart, {}});
    EXPECT_EQ(m.is_enabled().error(), std::string("not a usable launch-at-login name: ") + name);
  }
  ::setenv("HOME", "relative", 1);
  EXPECT_EQ(manager(LoginMechanism::LaunchAgent).enable().error(), "the home folder is not known");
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
