/*
 * Checks the text and location of the files that start the app at login: a launch agent plist for
 * macOS and an autostart desktop entry for Linux. Both renderers take a name and an argument list
 * and return either the full file text or an error quoting the text they could not store. Whole
 * files are compared byte for byte, while escaping is checked on fragments.
 */
#include <gtest/gtest.h>

#include "platform/desktop_entry_text.hpp"
#include "platform/launch_agent.hpp"
#include "platform/xdg_autostart.hpp"

namespace zuvo::platform {
namespace {

// None of these arguments needs quoting or escaping, so both formats carry them unchanged.
const std::vector<std::string> kArgv{"/Applications/Zuvo.app/Contents/MacOS/Zuvo", "--flag", "--minimized"};

TEST(LaunchAgent, WritesTheThreeKeys) {
  auto plist = launch_agent::render("Zuvo", kArgv);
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
  EXPECT_EQ(launch_agent::file_path("/Users/ada", "Zuvo"), "/Users/ada/Library/LaunchAgents/Zuvo.plist");
}

TEST(LaunchAgent, EscapesTextAndRefusesWhatXmlCannotHold) {
  // The carriage return must become a character reference, because an XML parser would turn a raw
  // one into a newline.
  auto plist = launch_agent::render("A&B", {std::vector<std::string>{"/x/<it's> \"q\"\r"}});
  ASSERT_TRUE(plist);
  EXPECT_NE(plist->find("<string>A&amp;B</string>"), std::string::npos);
  EXPECT_NE(plist->find("<string>/x/&lt;it&apos;s&gt; &quot;q&quot;&#13;</string>"), std::string::npos);
  // XML 1.0 has no way to hold this control character, even as a reference, so rendering fails
  // instead of dropping it.
  auto bad = launch_agent::render("Zuvo", {std::vector<std::string>{"/x/\x01y"}});
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "text cannot be stored in a launch agent: /x/\x01y");
}

TEST(XdgAutostart, QuotesExecArguments) {
  // Quotes are added only when needed, and inside them a double quote, backslash, dollar or
  // backtick gets a backslash. A percent sign is doubled whether quoted or not, since Exec reads a
  // single one as a field code. An empty argument becomes a pair of quotes, or it would vanish
  // from the command line.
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
  for (const auto& [argument, quoted] : cases) EXPECT_EQ(desktop_entry::quote_exec_argument(argument), quoted);
}

TEST(XdgAutostart, WritesADesktopEntryWithTheFilesOwnEscapes) {
  auto entry = xdg_autostart::render("Zuvo", kArgv);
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
  auto odd = xdg_autostart::render("Zuvo", {std::vector<std::string>{"/a\\b c", "line\nbreak"}});
  ASSERT_TRUE(odd);
  // The newline is written as a backslash and an n, which keeps Exec on one line; a raw one would
  // end the key early.
  EXPECT_NE(odd->find("Exec=\"/a\\\\\\\\b c\" \"line\\nbreak\"\n"), std::string::npos) << *odd;
  // In order: a delete character, a UTF-8 lead byte with nothing after it, an encoded surrogate
  // and an escape character. Well-formed UTF-8 such as the accented word above is accepted.
  for (const char* bad : {"/x/\x7F", "/x/\xC3", "/x/\xED\xA0\x80", "/x/\x1B"})
    EXPECT_EQ(xdg_autostart::render("Zuvo", {std::vector<std::string>{bad}}).error(),
              std::string("text cannot be stored in an autostart entry: ") + bad);
}

TEST(XdgAutostart, HonoursAnAbsoluteConfigHome) {
  using xdg_autostart::file_path;
  EXPECT_EQ(file_path("/home/ada", std::nullopt, "Zuvo"), "/home/ada/.config/autostart/Zuvo.desktop");
  EXPECT_EQ(file_path("/home/ada", "/cfg", "Zuvo"), "/cfg/autostart/Zuvo.desktop");
  // An empty or relative config home counts as unset, so the path never depends on the working
  // directory.
  EXPECT_EQ(file_path("/home/ada", "", "Zuvo"), "/home/ada/.config/autostart/Zuvo.desktop");
  EXPECT_EQ(file_path("/home/ada", "cfg", "Zuvo"), "/home/ada/.config/autostart/Zuvo.desktop");
}

}  // namespace
}  // namespace zuvo::platform
