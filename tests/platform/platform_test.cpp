// Each system's facts side by side, and both systems' administrator prompts run against stand-in
// tools first on PATH that record what they were given.
#include "platform/platform.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "scratch.hpp"

namespace zuvo::platform {
namespace {

using namespace test;
namespace fs = std::filesystem;

// Both platform objects exist in every build, so one run checks the facts of both systems.
TEST(Platforms, EachSystemsFacts) {
  struct Row {
    // A reference, so each row reads the shared platform object itself.
    const Platform& system;
    std::string_view update_target, bundle_kind, bundle_type;
    LoginMechanism login;
    CopyMechanism copy;
    FolderLayout folders;
    bool elevates_on_ui_thread;
  };
  const Row rows[] = {
      {linux_platform(), "linux", "dir", "directory", LoginMechanism::XdgAutostart, CopyMechanism::DesktopClipboard,
       FolderLayout::Xdg, false},
      {macos_platform(), "darwin", "app", "app", LoginMechanism::LaunchAgent, CopyMechanism::SystemTools,
       FolderLayout::Library, true},
  };
  for (const auto& row : rows) {
    // Names the system in any failure below, since the row's values alone would not tell which one
    // was wrong.
    SCOPED_TRACE(row.update_target);
    EXPECT_EQ(row.system.update_target, row.update_target);
    EXPECT_EQ(row.system.bundle_kind, row.bundle_kind);
    EXPECT_EQ(row.system.bundle_type, row.bundle_type);
    EXPECT_EQ(row.system.login_mechanism, row.login);
    EXPECT_EQ(row.system.copy_mechanism, row.copy);
    EXPECT_EQ(row.system.folder_layout, row.folders);
    EXPECT_EQ(row.system.elevates_on_ui_thread, row.elevates_on_ui_thread);
  }
}

TEST(Platforms, TheBuildsOwnIsOneOfThem) {
  // Compares addresses, not contents: the build must pick one of the two existing objects, not an
  // equal copy.
  const Platform* own = &this_platform();
#if defined(ZUVO_TEST_PLATFORM_MACOS)
  EXPECT_EQ(own, &macos_platform());
#else
  EXPECT_EQ(own, &linux_platform());
#endif
}

TEST(Platforms, InstallLocations) {
  struct Row {
    const Platform& system;
    const char* executable;
    std::optional<fs::path> location;
  };
  // On macOS an executable inside an .app's Contents/MacOS yields the bundle, and any other
  // absolute path yields its parent folder. A relative or empty path has no location on either
  // system, even when it ends in the bundle layout.
  const Row rows[] = {
      {macos_platform(), "/Applications/Zuvo.app/Contents/MacOS/Zuvo", "/Applications/Zuvo.app"},
      {macos_platform(), "/Users/me/Apps/Zuvo Beta.app/Contents/MacOS/zuvo", "/Users/me/Apps/Zuvo Beta.app"},
      {macos_platform(), "/usr/lib/zuvo/zuvo", "/usr/lib/zuvo"},
      {macos_platform(), "/zuvo", "/"},
      {macos_platform(), "Contents/MacOS/zuvo", std::nullopt},
      {macos_platform(), "zuvo", std::nullopt},
      {macos_platform(), "", std::nullopt},
      // A Linux installation is the executable's own directory, whatever its path looks like.
      {linux_platform(), "/usr/lib/zuvo/zuvo", "/usr/lib/zuvo"},
      {linux_platform(), "/opt/Zuvo.app/Contents/MacOS/zuvo", "/opt/Zuvo.app/Contents/MacOS"},
      {linux_platform(), "/zuvo", "/"},
      {linux_platform(), "zuvo", std::nullopt},
      {linux_platform(), "", std::nullopt},
  };
  for (const auto& row : rows)
    EXPECT_EQ(row.system.install_location(row.executable), row.location)
        << row.system.update_target << " " << row.executable;
}

TEST(Platforms, TheExecutablePathIsAbsoluteAndExists) {
  auto path = executable_path();
  // Stops here on failure, because the next lines dereference the result.
  ASSERT_TRUE(path) << path.error();
  EXPECT_TRUE(path->is_absolute());
  EXPECT_TRUE(fs::exists(*path));
  EXPECT_EQ(executable_path(), path);  // remembered
}

// A folder of stand-in tools first on PATH; each records its arguments one a line, then exits
// with the status in <log>/<tool>.exit (0 when there is none).
class Elevation : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scripts live in bin while their logs sit one level up under the same names, so recording
    // never overwrites a tool.
    for (const char* tool : {"osascript", "pkexec"})
      write_file(scratch_ / "bin" / tool,
                 "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + log(tool).string() + "\"\n" + "exit \"$(cat \"" +
                     log(tool).string() + ".exit\" 2>/dev/null || echo 0)\"\n",
                 0755);
    const char* path = ::getenv("PATH");
    // The old PATH stays at the end because the scripts need cat. An unset PATH is a null pointer,
    // which must not reach std::string.
    path_.emplace("PATH", (scratch_ / "bin").string() + ":" + (path ? path : ""));
  }
  fs::path log(const std::string& tool) const { return scratch_ / tool; }
  std::string recorded(const std::string& tool) const { return read_file(log(tool)); }
  void exit_with(const std::string& tool, int status) const {
    write_file(log(tool).string() + ".exit", std::to_string(status));
  }

  // Declared before path_, so it is destroyed after it and the folder outlives the PATH override.
  Scratch scratch_;
  std::optional<ScopedEnv> path_;
};

TEST_F(Elevation, MacOsAsksThroughAppleScriptWithTheCommandAsOneStringLiteral) {
  // The command passes through an AppleScript string literal, so its double quotes and backslashes
  // each gain a backslash. The single quotes belong to the shell and stay as they are.
  ASSERT_EQ(macos_platform().run_elevated(R"(mv -- 'a "b"' 'c\d')"), Status{});
  EXPECT_EQ(recorded("osascript"),
            "-e\n"
            R"(do shell script "mv -- 'a \"b\"' 'c\\d'" with administrator privileges)"
            "\n");
  // The other system's tool leaves no log, which shows it was not run.
  EXPECT_FALSE(fs::exists(log("pkexec")));
}

TEST_F(Elevation, LinuxAsksThroughPolkitWithTheCommandForTheShell) {
  ASSERT_EQ(linux_platform().run_elevated("rm -rf -- '/a b'"), Status{});
  // Three recorded lines mean three arguments: the whole command reaches the shell as one, spaces
  // and quotes intact. With no script language in between, nothing is escaped.
  EXPECT_EQ(recorded("pkexec"), "/bin/sh\n-c\nrm -rf -- '/a b'\n");
  EXPECT_FALSE(fs::exists(log("osascript")));
}

TEST_F(Elevation, ACancelOrAFailedCommandIsTheToolsExitStatus) {
  exit_with("osascript", 1);
  EXPECT_EQ(error_or(macos_platform().run_elevated("true"), ""), "osascript exited with status 1");
  exit_with("pkexec", 126);
  EXPECT_EQ(error_or(linux_platform().run_elevated("true"), ""), "pkexec exited with status 126");
}

TEST(ElevationTool, AMissingToolIsNamed) {
  ScopedEnv path("PATH", "/nonexistent");
  const auto text = error_or(macos_platform().run_elevated("true"), "");
  // Only the prefix is checked, so the wording of the reason after the tool's name may vary.
  EXPECT_TRUE(text.starts_with("osascript: ")) << text;
}

}  // namespace
}  // namespace zuvo::platform
