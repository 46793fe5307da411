/*
 * Checks path text handling and base folder lookup at two levels. The PosixPath and
 * BaseDirectories tests call the functions directly. BaseDirectories hands them a made-up
 * environment, so its results don't depend on the machine running it. The PathPluginTest cases
 * send the same kinds of questions through backend.call as named commands with JSON arguments, and
 * also check the error texts. Most tests are tables walked by a loop, so a new rule usually means
 * a new row.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "runtime/plugins/core/base_dirs.hpp"
#include "runtime/plugins/core/posix_path.hpp"
#include "support/app_fixture.hpp"
#include "support/temp_home.hpp"

namespace zuvo::testing {
namespace {

namespace pp = runtime::core::posix_path;
using platform::FolderLayout;
using runtime::core::BaseDirectory;
using runtime::core::DirectoryEnv;

// An empty result becomes ".", and a trailing slash survives: "a/../" gives "./", not ".". A ".."
// cancels the part before it; with nothing left to cancel it is dropped after a root ("/../a"
// gives "/a") but kept in a relative path ("a/../../b" gives "../b").
TEST(PosixPath, Normalize) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "."},          {".", "."},           {"./", "./"},         {"/", "/"},          {"//", "/"},
      {"a//b", "a/b"},    {"a/b/", "a/b/"},     {"a/./b", "a/b"},     {"a/../b", "b"},     {"a/..", "."},
      {"a/../", "./"},    {"/..", "/"},         {"/../a", "/a"},      {"../a", "../a"},    {"a/../../b", "../b"},
      {"/a/b/../../..", "/"}, {"..", ".."},     {"../..", "../.."},   {"/a/./b/.", "/a/b"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(pp::normalize(in), out) << in;
}

// Trailing slashes don't count as an empty last part, so "/a/b/" has the basename "b" and the
// dirname "/a". A leading dot starts a name, not an extension: ".bashrc" has none, while "a." has
// the extension ".". Of several dots, the last one decides.
TEST(PosixPath, BasenameDirnameExtname) {
  struct Case {
    const char* path;
    const char* basename;
    const char* dirname;
    const char* extname;
  };
  const Case cases[] = {
      {"", "", ".", ""},
      {"/", "", "/", ""},
      {"a", "a", ".", ""},
      {"/a", "a", "/", ""},
      {"/a/b.txt", "b.txt", "/a", ".txt"},
      {"/a/b/", "b", "/a", ""},
      {"a//b//", "b", "a", ""},
      {"//a", "a", "/", ""},
      {".bashrc", ".bashrc", ".", ""},
      {"a.tar.gz", "a.tar.gz", ".", ".gz"},
      {"a.", "a.", ".", "."},
      {"..", "..", ".", ""},
      {"/a/..", "..", "/a", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pp::basename(c.path), c.basename) << c.path;
    EXPECT_EQ(pp::dirname(c.path), c.dirname) << c.path;
    EXPECT_EQ(pp::extname(c.path), c.extname) << c.path;
  }
  EXPECT_EQ(pp::basename("/a/b.txt", ".txt"), "b");
  EXPECT_EQ(pp::basename("/a/.txt", ".txt"), ".txt");  // the whole name is not a suffix of itself
  EXPECT_EQ(pp::basename("/a/b.txt", ".png"), "b.txt");
  // The suffix is matched as plain text after the trailing slash is gone; it needs no dot, so
  // removing "txt" from "b.txt" leaves "b.".
  EXPECT_EQ(pp::basename("/a/b.txt/", "txt"), "b.");
}

TEST(PosixPath, JoinAndResolve) {
  using V = std::vector<std::string>;
  // An absolute part does not restart a join: "/a" and "/b" give "/a/b". The joined text is then
  // normalized, so "a" with "../.." ends as "..", and a trailing slash is kept.
  const std::pair<V, const char*> joins[] = {
      {{}, "."}, {{""}, "."}, {{"a", "", "b"}, "a/b"}, {{"/a", "/b"}, "/a/b"}, {{"a", "../.."}, ".."}, {{"/", "..", "a/"}, "/a/"},
  };
  for (const auto& [parts, out] : joins) EXPECT_EQ(pp::join(parts), out);
  // Here an absolute part does discard what came before: "/x", "/y", "z" give "/y/z". Without one,
  // the parts are taken from the second argument, "/work". Unlike a join, "a/" loses its slash,
  // and surplus ".." parts stop at "/".
  const std::pair<V, const char*> resolves[] = {
      {{}, "/work"},          {{""}, "/work"},         {{"a/"}, "/work/a"},        {{"/x", "y"}, "/x/y"},
      {{"/x", "/y", "z"}, "/y/z"}, {{"../../.."}, "/"}, {{"a", "", "b"}, "/work/a/b"},
  };
  for (const auto& [parts, out] : resolves) EXPECT_EQ(pp::resolve(parts, "/work"), out);
}

// Builds an environment from the given maps alone. A variable or file that isn't listed reads as
// absent, which is how the tests reach the default folders.
DirectoryEnv fake_env(FolderLayout folders, std::map<std::string, std::string> vars, std::map<std::string, std::string> files = {}) {
  DirectoryEnv env;
  env.folders = folders;
  env.identifier = "com.example.app";
  // The map is captured by value because the lambda outlives this function's parameters; a
  // reference would dangle once env is returned.
  env.getenv = [vars](const char* name) -> std::optional<std::string> {
    auto it = vars.find(name);
    return it == vars.end() ? std::nullopt : std::optional(it->second);
  };
  env.read_file = [files](const std::string& path) -> std::optional<std::string> {
    auto it = files.find(path);
    return it == files.end() ? std::nullopt : std::optional(it->second);
  };
  // Differs from the HOME values used in the tests, so a result shows which of the two sources it
  // came from.
  env.account_home = [] { return std::optional<std::string>("/home/account"); };
  // The Resource case expects the folder holding this path, "/opt/app/bin".
  env.executable = [] { return Result<std::string>("/opt/app/bin/zuvo"); };
  env.temp = "/tmp";
  return env;
}

TEST(BaseDirectories, LinuxFollowsXdg) {
  // The slash at the end of HOME must not show up in results: Home is expected as "/home/u".
  const auto bare = fake_env(FolderLayout::Xdg, {{"HOME", "/home/u/"}});
  const auto xdg = fake_env(FolderLayout::Xdg,
                            {{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/d"}, {"XDG_CONFIG_HOME", "/c"},
                             {"XDG_CACHE_HOME", "/k"}, {"XDG_STATE_HOME", "/s"}, {"XDG_RUNTIME_DIR", "/run/user/1"},
                             {"XDG_BIN_HOME", "relative/ignored"}},
                            {{"/c/user-dirs.dirs", "# written by xdg-user-dirs-update\n"
                                                   "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                                   "  XDG_DOWNLOAD_DIR=\"/data/dl\"\n"
                                                   "XDG_MUSIC_DIR=\"$HOME/My\\ Music\"\n"
                                                   "XDG_TEMPLATES_DIR=\"$HOME/\"\n"
                                                   "XDG_PICTURES_DIR=relative\n"}});
  struct Case {
    BaseDirectory dir;
    // A reference, so both environments must be declared before the table and outlive it.
    const DirectoryEnv& env;
    const char* expected;  // nullptr: no value
  };
  // Runtime has no default to fall back on: it is "/run/user/1" when the variable is set and has
  // no value otherwise.
  const Case cases[] = {
      {BaseDirectory::Home, bare, "/home/u"},
      {BaseDirectory::AppData, bare, "/home/u/.local/share/com.example.app"},
      {BaseDirectory::AppLocalData, bare, "/home/u/.local/share/com.example.app"},
      {BaseDirectory::AppConfig, bare, "/home/u/.config/com.example.app"},
      {BaseDirectory::AppCache, bare, "/home/u/.cache/com.example.app"},
      {BaseDirectory::AppLog, bare, "/home/u/.local/state/com.example.app/logs"},
      {BaseDirectory::Desktop, bare, "/home/u/Desktop"},
      {BaseDirectory::Documents, bare, "/home/u/Documents"},
      {BaseDirectory::Downloads, bare, "/home/u/Downloads"},
      {BaseDirectory::Pictures, bare, "/home/u/Pictures"},
      {BaseDirectory::Audio, bare, "/home/u/Music"},
      {BaseDirectory::Video, bare, "/home/u/Videos"},
      {BaseDirectory::Public, bare, "/home/u/Public"},
      {BaseDirectory::Templates, bare, "/home/u/Templates"},
      {BaseDirectory::Fonts, bare, "/home/u/.local/share/fonts"},
      {BaseDirectory::Runtime, bare, nullptr},
      {BaseDirectory::Executable, bare, "/home/u/.local/bin"},
      {BaseDirectory::Temp, bare, "/tmp"},
      {BaseDirectory::Resource, bare, "/opt/app/bin"},
      {BaseDirectory::AppData, xdg, "/d/com.example.app"},
      {BaseDirectory::AppConfig, xdg, "/c/com.example.app"},
      {BaseDirectory::AppCache, xdg, "/k/com.example.app"},
      {BaseDirectory::AppLog, xdg, "/s/com.example.app/logs"},
      {BaseDirectory::Fonts, xdg, "/d/fonts"},
      {BaseDirectory::Runtime, xdg, "/run/user/1"},
      {BaseDirectory::Executable, xdg, "/home/u/.local/bin"},
      {BaseDirectory::Desktop, xdg, "/home/u/Schreibtisch"},
      {BaseDirectory::Downloads, xdg, "/data/dl"},
      {BaseDirectory::Audio, xdg, "/home/u/My Music"},
      {BaseDirectory::Templates, xdg, nullptr},  // set to home: switched off
      {BaseDirectory::Pictures, xdg, "/home/u/Pictures"},  // malformed line: the default
      {BaseDirectory::Documents, xdg, "/home/u/Documents"},
  };
  for (const auto& c : cases) {
    auto got = runtime::core::resolve_base_directory(c.dir, c.env);
    auto name = runtime::core::base_directory_name(c.dir);
    if (c.expected) {
      EXPECT_EQ(got.value_or("error: " + got.error()), c.expected) << name;
    } else {
      // Ends the test on an unexpected value, since the next line reads the error, which needs a
      // failed result.
      ASSERT_FALSE(got) << name;
      EXPECT_EQ(got.error(), "the " + std::string(name) + " folder has no value on this desktop");
    }
  }
  // A relative HOME is not accepted; the account's home takes its place.
  EXPECT_EQ(*runtime::core::resolve_base_directory(BaseDirectory::Home, fake_env(FolderLayout::Xdg, {{"HOME", "rel"}})),
            "/home/account");
}

TEST(BaseDirectories, MacOsUsesItsLibraryFolders) {
  // XDG_DATA_HOME is set to show that the Library layout pays it no attention: AppData stays under
  // "/Users/u/Library".
  const auto env = fake_env(FolderLayout::Library, {{"HOME", "/Users/u"}, {"XDG_DATA_HOME", "/ignored"}});
  const std::pair<BaseDirectory, const char*> cases[] = {
      {BaseDirectory::AppData, "/Users/u/Library/Application Support/com.example.app"},
      {BaseDirectory::AppConfig, "/Users/u/Library/Application Support/com.example.app"},
      {BaseDirectory::AppCache, "/Users/u/Library/Caches/com.example.app"},
      {BaseDirectory::AppLog, "/Users/u/Library/Logs/com.example.app"},
      {BaseDirectory::Video, "/Users/u/Movies"},
      {BaseDirectory::Fonts, "/Users/u/Library/Fonts"},
      {BaseDirectory::Runtime, nullptr},
      {BaseDirectory::Templates, nullptr},
      {BaseDirectory::Executable, nullptr},
  };
  for (const auto& [dir, expected] : cases) {
    auto got = runtime::core::resolve_base_directory(dir, env);
    if (expected)
      EXPECT_EQ(got.value_or(got.error()), expected);
    else
      EXPECT_FALSE(got);
  }
}

// Adds nothing to the fixture; it gives these tests their own suite name along with the backend
// and app() they use.
class PathPluginTest : public AppFixture {};

TEST_F(PathPluginTest, AnswersPageCalls) {
  struct Case {
    const char* command;
    Json args;
    Json expected;
  };
  // A null "ext" counts the same as a missing one, so "b.txt" keeps its ending.
  const Case cases[] = {
      {"basename", {{"path", "/a/b.txt"}}, "b.txt"},
      {"basename", {{"path", "/a/b.txt"}, {"ext", ".txt"}}, "b"},
      {"basename", {{"path", "/a/b.txt"}, {"ext", nullptr}}, "b.txt"},
      {"dirname", {{"path", "/a/b/"}}, "/a"},
      {"extname", {{"path", "x.png"}}, ".png"},
      {"is_absolute", {{"path", "/x"}}, true},
      {"is_absolute", {{"path", ""}}, false},
      {"join", {{"paths", {"a", "b/../c"}}}, "a/c"},
      {"normalize", {{"path", "/../a//b/"}}, "/a/b/"},
      {"resolve", {{"paths", {"/r", "s"}}}, "/r/s"},
  };
  for (const auto& c : cases) {
    auto got = backend.call(std::string("plugin:path|") + c.command, c.args);
    // The answer has two layers: the outer one is empty when nothing answered, the inner one holds
    // a value or an error. Both are checked before **got reads the value.
    ASSERT_TRUE(got && *got) << c.command << ": " << (got ? got->error() : "no answer");
    EXPECT_EQ(**got, c.expected) << c.command;
  }
  // With no parts to resolve, the result is the working directory of the process, so the expected
  // value is read at run time.
  auto cwd = backend.call("plugin:path|resolve", {{"paths", Json::array()}});
  EXPECT_EQ(**cwd, std::filesystem::current_path().string());
}

TEST_F(PathPluginTest, RefusesBadArguments) {
  // A wrong kind of JSON value is an "invalid type", while a number out of range or an unknown
  // name is an "invalid value"; names are case-sensitive, so "Home" is refused where "home" works.
  // The last two rows have well-formed arguments and fail later, because "../x" and "/etc" leave
  // the chosen folder.
  const std::tuple<const char*, Json, const char*> cases[] = {
      {"basename", Json::object(),
       "invalid args `path` for command `plugin:path|basename`: command plugin:path|basename missing required key path"},
      {"basename", {{"path", "a"}, {"ext", 1}},
       "invalid args `ext` for command `plugin:path|basename`: invalid type: integer `1`, expected a string"},
      {"join", {{"paths", "a"}},
       "invalid args `paths` for command `plugin:path|join`: invalid type: string \"a\", expected a sequence"},
      {"join", {{"paths", {"a", 2}}},
       "invalid args `paths` for command `plugin:path|join`: invalid type: integer `2`, expected a string"},
      {"resolve_directory", {{"directory", 0}},
       "invalid args `directory` for command `plugin:path|resolve_directory`: invalid value: integer `0`, expected a "
       "directory number from 1 to 19 or its name"},
      {"resolve_directory", {{"directory", "Home"}},
       "invalid args `directory` for command `plugin:path|resolve_directory`: invalid value: string \"Home\", expected a "
       "directory number from 1 to 19 or its name"},
      {"resolve_directory", {{"directory", true}},
       "invalid args `directory` for command `plugin:path|resolve_directory`: invalid type: boolean `true`, expected a "
       "directory number from 1 to 19 or its name"},
      {"resolve_directory", {{"directory", "home"}, {"path", "../x"}}, "path ../x is not inside the home folder"},
      {"resolve_directory", {{"directory", 1}, {"path", "/etc"}}, "path /etc is not inside the home folder"},
  };
  for (const auto& [command, args, error] : cases) {
    auto got = backend.call(std::string("plugin:path|") + command, args);
    // An answer must arrive and it must be an error; no answer at all does not count as a refusal.
    ASSERT_TRUE(got && !*got) << command;
    EXPECT_EQ(got->error(), error);
  }
}

TEST_F(PathPluginTest, ResolvesDirectoriesOfThisUser) {
  TempHome home;
  // Opening a file for writing does not create its parent folders, so they have to exist first.
  std::filesystem::create_directories(home.path() / ".config");
  // The temporary stream closes at the end of this statement, so the line is on disk before the
  // first call looks for it.
  std::ofstream(home.path() / ".config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  const std::string h = home.path().string();
  const std::string id = app().config().identifier;
  // A folder can be given by number or name: 1 matches "home" and 11 matches "pictures". An empty
  // path yields the folder itself without a trailing slash, and "a/./b" is normalized to "a/b".
  // Downloads has no line in the user-dirs file and gets its default.
  const std::tuple<Json, Json, std::string> cases[] = {
      {"home", nullptr, h},
      {1, "a/./b", h + "/a/b"},
      {"pictures", nullptr, h + "/Bilder"},
      {11, "", h + "/Bilder"},
      {"appConfig", "settings.json", h + "/.config/" + id + "/settings.json"},
      {"downloads", nullptr, h + "/Downloads"},
  };
  for (const auto& [dir, path, expected] : cases) {
    Json args = {{"directory", dir}};
    // A null in the table means the key is left out altogether, so those rows test a call without
    // "path".
    if (!path.is_null()) args["path"] = path;
    auto got = backend.call("plugin:path|resolve_directory", args);
    ASSERT_TRUE(got && *got) << dir << ": " << (got ? got->error() : "");
    EXPECT_EQ(**got, expected) << dir;
  }
}

}  // namespace
}  // namespace zuvo::testing
