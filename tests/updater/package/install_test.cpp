// Installation: the swap, its refusals, the way back when the new bundle cannot move in, a quit at
// every step of the swap, and the administrator-rights script run for real by stand-ins.
#include "updater/package/install.hpp"

#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "test_files.hpp"
#include "updater/package/elevate.hpp"
#include "updater/package/swap_guard.hpp"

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
  // Nothing but the bundle in its folder: no staging or previous bundle left beside it.
  bool alone_in_its_folder() const {
    return std::distance(fs::directory_iterator(location().parent_path()), fs::directory_iterator()) == 1;
  }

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
  EXPECT_TRUE(alone_in_its_folder());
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
      {"location with a marker whose kind is a list", new_package(), R"({"kind": ["zuvo-bundle"]})", not_a_bundle},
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
    EXPECT_TRUE(alone_in_its_folder()) << c.name;
  }
}

TEST_F(Install, AFailedSwapLeavesTheOldBundleInPlace) {
  struct Case {
    bool exchange;
    SwapStep failing;
  };
  for (const auto& c : {Case{true, SwapStep::Exchange}, Case{false, SwapStep::MoveAside}, Case{false, SwapStep::MoveIn}}) {
    InstallOptions options;
    options.exchange = c.exchange;
    options.before_step = [&](SwapStep step) -> Status {
      if (step == c.failing) return fail("No space left on device");
      return {};
    };
    const auto trace = static_cast<int>(c.failing);
    EXPECT_EQ(error_or(install_package(new_package(), location(), options), ""), "No space left on device") << trace;
    EXPECT_TRUE(old_bundle_intact()) << trace;
    EXPECT_TRUE(temp_folder_empty()) << trace;
    EXPECT_TRUE(alone_in_its_folder()) << trace;
  }
}

TEST_F(Install, ATemporaryFolderOnAnotherFileSystemIsNotUsedForTheSwap) {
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
  EXPECT_TRUE(alone_in_its_folder());
  // One script for the shell, naming the package unpacked in the temporary folder and the location.
  const auto argv = read_file(log() / "pkexec");
  EXPECT_TRUE(argv.starts_with("/bin/sh\n-c\ntrap '' HUP INT TERM; set -- '" + tmp().string() + "/zuvo-update-staging-"))
      << argv;
  EXPECT_NE(argv.find("' '" + location().string() + "' '" + location().parent_path().string() + "'; "),
            std::string::npos)
      << argv;
}

// A quit (the session's SIGTERM) at any step of the swap: the process ends only once a working
// bundle is at the location, and nothing is left beside it. Each run is a child process whose
// SIGTERM is taken by a thread of its own, as the application's event loop takes it, and ends the
// process through the application's quit path: finish_swaps_before_exit, then _Exit.
TEST_F(Install, AQuitAtAnyStepOfTheSwapLeavesAWorkingBundle) {
  constexpr int kQuitStatus = 42;
  struct Case {
    bool exchange;
    std::optional<SwapStep> quit_at;  // none: the quit came while unpacking, before any step
    std::optional<SwapStep> failing;
    const char* expected;             // the bundle at the location afterwards
  };
  const Case cases[] = {
      {true, std::nullopt, std::nullopt, "old"},
      {true, SwapStep::Exchange, std::nullopt, "new"},
      {true, SwapStep::RemoveOld, std::nullopt, "new"},
      {false, SwapStep::MoveAside, std::nullopt, "new"},
      {false, SwapStep::MoveIn, std::nullopt, "new"},
      {false, SwapStep::RemoveOld, std::nullopt, "new"},
      {false, SwapStep::PutBack, SwapStep::MoveIn, "old"},
  };
  for (const auto& c : cases) {
    const auto trace = std::to_string(c.exchange) + " " + std::to_string(c.quit_at ? static_cast<int>(*c.quit_at) : -1);
    fs::remove_all(location());
    write_file(location() / "zuvo-bundle.json", kMarker);
    write_file(location() / "zuvo", "old", 0755);
    const auto outcome = log() / "outcome";
    fs::remove(outcome);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::alarm(30);  // a child that never quits fails the test instead of hanging it
      sigset_t term;
      sigemptyset(&term);
      sigaddset(&term, SIGTERM);
      ::pthread_sigmask(SIG_BLOCK, &term, nullptr);
      std::thread([term] {
        int signal = 0;
        ::sigwait(&term, &signal);
        (void)finish_swaps_before_exit();
        std::_Exit(kQuitStatus);
      }).detach();
      InstallOptions options;
      options.exchange = c.exchange;
      options.before_step = [&](SwapStep step) -> Status {
        if (step == c.quit_at) {
          ::kill(::getpid(), SIGTERM);
          while (threads_waiting_for_swaps() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (step == c.failing) return fail("No space left on device");
        return {};
      };
      if (!c.quit_at) {
        // The quit path has run (and found no swap) while the package was being unpacked.
        (void)finish_swaps_before_exit(std::chrono::milliseconds(0));
        write_file(outcome, error_or(install_package(new_package(), location(), options), "ok"));
        std::_Exit(kQuitStatus);
      }
      (void)install_package(new_package(), location(), options);
      for (;;) ::pause();  // the quit path ends the process
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kQuitStatus) << trace << " status " << status;
    EXPECT_EQ(read_file(location() / "zuvo"), c.expected) << trace;
    EXPECT_TRUE(fs::exists(location() / "zuvo-bundle.json")) << trace;
    EXPECT_TRUE(alone_in_its_folder()) << trace;
    if (!c.quit_at) {
      EXPECT_EQ(read_file(outcome), std::string(kQuitting)) << trace;
    }
  }
}

// The administrator's way, with stand-ins that run the script for real: pkexec as the shell it is
// given, osascript by undoing AppleScript's quoting. The new tree takes the previous one's owner,
// group and top-folder mode; a move-in that fails (a stand-in mv refusing the location) puts the
// previous bundle back untouched.
class ElevatedInstall : public Install {
 protected:
  void SetUp() override {
    Install::SetUp();
    write_file(bin() / "pkexec", "#!/bin/sh\nexec \"$@\"\n", 0755);
    write_file(bin() / "osascript",
               "#!/usr/bin/perl\nmy $s = $ARGV[1];\n"
               "$s =~ s/^do shell script \"(.*)\" with administrator privileges$/$1/s or exit 2;\n"
               "$s =~ s/\\\\(.)/$1/gs;\nexec '/bin/sh', '-c', $s;\n",
               0755);
    // Refuses to move the new tree (…/new) to the path in <log>/fail-mv-to; every other move is real.
    write_file(bin() / "mv",
               "#!/bin/sh\nfor a; do from=$to; to=$a; done\n"
               "case \"$from\" in */new) if [ -f '" + (log() / "fail-mv-to").string() + "' ] && [ \"$to\" = \"$(cat '" +
                   (log() / "fail-mv-to").string() + "')\" ]; then exit 1; fi;; esac\nexec /bin/mv \"$@\"\n",
               0755);
  }
};

TEST_F(ElevatedInstall, TheScriptSwapsAsThePreviousOwnerOrPutsThePreviousBundleBack) {
  const bool root = ::geteuid() == 0;
  // As root the previous tree belongs to someone else, whom the new one must then belong to too.
  const uid_t uid = root ? 1234 : ::getuid();
  const gid_t gid = root ? 5678 : ::getgid();
  const auto app = scratch_ / "apps" / "Zuvo.app";
  const std::string plist = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
                            "<key>CFBundleExecutable</key><string>Zuvo</string></dict></plist>";
  const auto app_package = make_tar_gz({{E::File, "Zuvo.app/Contents/Info.plist", plist},
                                        {E::File, "Zuvo.app/Contents/MacOS/Zuvo", "new", 0755}});
  struct Case {
    const platform::Platform& system;
    fs::path location, executable;
    std::vector<std::uint8_t> package;
    bool move_in_fails;
  };
  const Case cases[] = {
      {platform::linux_platform(), location(), location() / "zuvo", new_package(), false},
      {platform::linux_platform(), location(), location() / "zuvo", new_package(), true},
      {platform::macos_platform(), app, app / "Contents/MacOS/Zuvo", app_package, false},
      {platform::macos_platform(), app, app / "Contents/MacOS/Zuvo", app_package, true},
  };
  write_file(app / "Contents/Info.plist", plist);
  for (const auto& c : cases) {
    const auto trace = c.location.filename().string() + (c.move_in_fails ? " failing" : "");
    write_file(c.executable, "old", 0755);
    ::chmod(c.location.c_str(), 0750);
    ASSERT_EQ(sh("chown -R " + std::to_string(uid) + ":" + std::to_string(gid) + " '" + c.location.string() + "'"), 0);
    if (c.move_in_fails) write_file(log() / "fail-mv-to", c.location.string());
    else fs::remove(log() / "fail-mv-to");
    fs::remove(log() / "touch");

    InstallOptions options;
    options.system = &c.system;
    options.always_elevate = true;
    const auto text = error_or(install_package(c.package, c.location, options), "ok");

    EXPECT_EQ(text, c.move_in_fails ? std::string(kMoveIntoPlaceFailed) : "ok") << trace;
    EXPECT_EQ(read_file(c.executable), c.move_in_fails ? "old" : "new") << trace;
    struct stat top{}, executable{};
    ASSERT_EQ(::stat(c.location.c_str(), &top), 0) << trace;
    ASSERT_EQ(::stat(c.executable.c_str(), &executable), 0) << trace;
    EXPECT_EQ(top.st_mode & 07777, 0750u) << trace;
    for (const auto& info : {top, executable}) {
      EXPECT_EQ(info.st_uid, uid) << trace;
      EXPECT_EQ(info.st_gid, gid) << trace;
    }
    EXPECT_TRUE(temp_folder_empty()) << trace;
    // The Linux bundle and the app, nothing else.
    EXPECT_EQ(std::distance(fs::directory_iterator(c.location.parent_path()), fs::directory_iterator()), 2) << trace;
    EXPECT_EQ(fs::exists(log() / "touch"), !c.move_in_fails) << trace;
  }
}

// The script takes every character of both paths literally, and never follows a link in the new
// tree when it hands the tree to the previous owner.
TEST(ElevatedSwapScript, EveryCharacterOfThePathsIsLiteral) {
  Scratch scratch;
  const Ownership owner{::getuid(), ::getgid(), 0755};
  for (const std::string name : {"it's", "two  spaces", "$HOME `id` $(id)", "back\\slash \"quoted\"", "-dash", "new\nline"}) {
    const auto folder = scratch / ("apps " + name);
    const auto staged = scratch / ("staged " + name);
    const auto location = folder / ("app " + name);
    write_file(staged / "file", "new");
    write_file(location / "file", "old");
    write_file(location / "other", "old");
    ASSERT_EQ(sh(elevated_swap_script(staged, location, owner)), 0) << name;
    EXPECT_EQ(read_file(location / "file"), "new") << name;
    EXPECT_FALSE(fs::exists(location / "other")) << name;
    EXPECT_FALSE(fs::exists(staged)) << name;
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << name;
  }
}

}  // namespace
}  // namespace zuvo::updater
