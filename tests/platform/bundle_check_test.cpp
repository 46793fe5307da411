// Which folders each system lets an update replace, and with what: on Linux a folder marked by
// zuvo-bundle.json, read without ever throwing whatever its types; on macOS an X.app whose
// Info.plist names an executable that is there. Only reads: nothing in the folders changes.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/platform.hpp"
#include "scratch.hpp"

namespace zuvo::platform {
namespace {

using namespace test;
namespace fs = std::filesystem;

std::string plist_naming(const std::string& executable) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
         "<key>CFBundleExecutable</key><string>" + executable + "</string></dict></plist>\n";
}

TEST(BundleCheck, LinuxAcceptsOnlyAFolderWhoseMarkerSaysZuvoBundle) {
  Scratch scratch;
  const auto folder = scratch / "zuvo";
  const std::string not_ours = folder.string() +
      " is not a Zuvo bundle directory (it holds no zuvo-bundle.json marking it as one), so it is left alone";
  const std::string package_not_ours =
      "invalid updater package: the folder in it is not a Zuvo bundle (no zuvo-bundle.json marking it as one)";
  struct Case {
    const char* marker;  // null: no marker file
    bool accepted;
  };
  const Case cases[] = {
      {R"({"kind": "zuvo-bundle", "executable": "zuvo"})", true},
      {R"({"kind": "zuvo-bundle", "managedBy": "someone else"})", true},
      {R"({"kind": "zuvo-bundle", "managedBy": ["package-manager"]})", true},
      {nullptr, false},
      {R"({"kind": "something-else"})", false},
      {R"({"kind": 1})", false},
      {R"({"kind": null})", false},
      {R"({"kind": ["zuvo-bundle"]})", false},
      {R"({"kind": {"zuvo-bundle": true}})", false},
      {R"(["kind", "zuvo-bundle"])", false},
      {R"("zuvo-bundle")", false},
      {R"({"kind": "zuvo-bundle")", false},
      {"", false},
  };
  for (const auto& c : cases) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    if (c.marker) write_file(folder / "zuvo-bundle.json", c.marker);
    for (const auto role : {BundleRole::Installed, BundleRole::Incoming}) {
      const auto checked = linux_platform().check_bundle(folder, role);
      const auto refusal = role == BundleRole::Installed ? not_ours : package_not_ours;
      EXPECT_EQ(error_or(checked, "accepted"), c.accepted ? "accepted" : refusal) << (c.marker ? c.marker : "none");
    }
  }
  // Only a regular file of a sensible size is read: a FIFO in its place must not block.
  fs::remove_all(folder);
  fs::create_directories(folder);
  ASSERT_EQ(::mkfifo((folder / "zuvo-bundle.json").c_str(), 0644), 0);
  EXPECT_EQ(error_or(linux_platform().check_bundle(folder, BundleRole::Installed), "accepted"), not_ours);
  fs::remove(folder / "zuvo-bundle.json");
  write_file(folder / "zuvo-bundle.json", R"({"kind": "zuvo-bundle", "pad": ")" + std::string(70000, 'x') + "\"}");
  EXPECT_EQ(error_or(linux_platform().check_bundle(folder, BundleRole::Installed), "accepted"), not_ours);
}

TEST(BundleCheck, LinuxLeavesAnInstallationThePackageManagerKeeps) {
  Scratch scratch;
  const auto folder = scratch / "zuvo";
  struct Case {
    const char* marker;
    bool managed;
  };
  const Case cases[] = {
      {R"({"kind": "zuvo-bundle", "managedBy": "package-manager"})", true},
      {R"({"kind": "zuvo-bundle"})", false},
      {R"({"kind": "zuvo-bundle", "managedBy": "Package-Manager"})", false},
      {R"({"kind": "zuvo-bundle", "managedBy": 1})", false},
      // Only a marker of ours says anything about the folder.
      {R"({"kind": "other", "managedBy": "package-manager"})", false},
  };
  for (const auto& c : cases) {
    fs::remove_all(folder);
    write_file(folder / "zuvo-bundle.json", c.marker);
    EXPECT_EQ(linux_platform().managed_by_package_manager(folder), c.managed) << c.marker;
    if (c.managed) {
      EXPECT_EQ(error_or(linux_platform().check_bundle(folder, BundleRole::Installed), "accepted"),
                "Updates for this installation come from your package manager.");
      // A package made from such a folder is still a bundle of ours.
      EXPECT_TRUE(linux_platform().check_bundle(folder, BundleRole::Incoming));
    }
  }
  EXPECT_FALSE(macos_platform().managed_by_package_manager(scratch / "Zuvo.app"));
}

TEST(BundleCheck, MacOsAcceptsOnlyAnAppWhoseInfoPlistNamesAnExecutableItHolds) {
  Scratch scratch;
  struct Case {
    const char* folder;
    const char* plist;       // null: none
    const char* executable;  // written in Contents/MacOS; null: none
    const char* installed;   // the refusal for an install location (after "<folder> "), null: accepted
    const char* incoming;    // the refusal for a new bundle, null: accepted
  };
  const Case cases[] = {
      {"Zuvo.app", "Zuvo", "Zuvo", nullptr, nullptr},
      // A folder of loose programs (~/bin) is never replaced, even one holding a bundle's layout.
      {"bin", "Zuvo", "Zuvo", "is not an application bundle (its name does not end in .app), so it is left alone",
       nullptr},
      {"Zuvo.app", nullptr, "Zuvo", "is left alone: Could not read the bundle's Info.plist",
       "invalid updater package: the folder in it is not an application bundle: Could not read the bundle's Info.plist"},
      {"Zuvo.app", "../../../bin/sh", "Zuvo",
       "is left alone: The bundle's Info.plist names no CFBundleExecutable",
       "invalid updater package: the folder in it is not an application bundle: The bundle's Info.plist names no "
       "CFBundleExecutable"},
      {"Zuvo.app", "Zuvo", nullptr,
       "is left alone: The executable the bundle's Info.plist names (Zuvo) is not in Contents/MacOS",
       "invalid updater package: the folder in it is not an application bundle: The executable the bundle's "
       "Info.plist names (Zuvo) is not in Contents/MacOS"},
  };
  for (const auto& c : cases) {
    const auto folder = scratch / c.folder;
    fs::remove_all(folder);
    fs::create_directories(folder / "Contents/MacOS");
    if (c.plist) write_file(folder / "Contents/Info.plist", plist_naming(c.plist));
    if (c.executable) write_file(folder / "Contents/MacOS" / c.executable, "#!/bin/sh\n", 0755);
    const auto trace = std::string(c.folder) + " " + (c.plist ? c.plist : "-") + " " + (c.executable ? c.executable : "-");
    EXPECT_EQ(error_or(macos_platform().check_bundle(folder, BundleRole::Installed), "accepted"),
              c.installed ? folder.string() + " " + c.installed : "accepted")
        << trace;
    EXPECT_EQ(error_or(macos_platform().check_bundle(folder, BundleRole::Incoming), "accepted"),
              c.incoming ? c.incoming : "accepted")
        << trace;
  }
}

}  // namespace
}  // namespace zuvo::platform
