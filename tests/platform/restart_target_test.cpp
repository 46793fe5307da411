// Which file a macOS build starts after an update; a Linux build starts the same path again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <plist/plist.h>

#include "platform/platform.hpp"
#include "scratch.hpp"

namespace zuvo::platform {
namespace {

using namespace test;
namespace fs = std::filesystem;

// Info.plist naming `executable`, in XML or binary form.
std::string info_plist(const char* executable, bool binary) {
  // The dictionary takes ownership of the nodes set into it, so this one plist_free releases the
  // two strings as well.
  std::unique_ptr<void, decltype(&plist_free)> dict(plist_new_dict(), plist_free);
  plist_dict_set_item(dict.get(), "CFBundleIdentifier", plist_new_string("com.zuvo.app"));
  plist_dict_set_item(dict.get(), "CFBundleExecutable", plist_new_string(executable));
  char* data = nullptr;
  uint32_t length = 0;
  if (binary) plist_to_bin(dict.get(), &data, &length);
  else plist_to_xml(dict.get(), &data, &length);
  // The length is passed because the binary form can hold NUL bytes, at which a plain C string
  // would end. The text is a copy, so the library's buffer can be freed next.
  std::string text(data, length);
  std::free(data);
  return text;
}

Result<fs::path> restart_target(const fs::path& running_executable) {
  return macos_platform().restart_target(running_executable);
}

TEST(RestartTarget, InABundleTheNewInfoPlistNamesTheExecutable) {
  // The running file is called zuvo but the plist says Zuvo Next, so the expected path can come
  // only from reading the plist, in either form.
  for (const bool binary : {false, true}) {
    Scratch scratch;
    const auto bundle = scratch / "Zuvo.app";
    write_file(bundle / "Contents/Info.plist", info_plist("Zuvo Next", binary));
    EXPECT_EQ(restart_target(bundle / "Contents/MacOS/zuvo"), bundle / "Contents/MacOS/Zuvo Next") << binary;
  }
}

TEST(RestartTarget, OutsideABundleTheSamePathAndInABrokenOneAText) {
  EXPECT_EQ(restart_target("/usr/lib/zuvo/zuvo"), fs::path("/usr/lib/zuvo/zuvo"));
  Scratch scratch;
  const auto bundle = scratch / "Zuvo.app";
  // No Info.plist has been written into the scratch bundle yet, so reading it fails.
  EXPECT_EQ(error_or(restart_target(bundle / "Contents/MacOS/zuvo"), ""), "Could not read the bundle's Info.plist");
  // Joined to Contents/MacOS, this name would climb three folders and land on evil beside
  // Zuvo.app. It is answered as if there were no name.
  write_file(bundle / "Contents/Info.plist", info_plist("../../../evil", false));
  EXPECT_EQ(error_or(restart_target(bundle / "Contents/MacOS/zuvo"), ""),
            "The bundle's Info.plist names no CFBundleExecutable");
}

TEST(RestartTarget, OnLinuxTheSamePathEvenWhereABundleWouldBe) {
  for (const char* path : {"/usr/lib/zuvo/zuvo", "/Applications/Zuvo.app/Contents/MacOS/zuvo"})
    EXPECT_EQ(linux_platform().restart_target(path), fs::path(path)) << path;
}

}  // namespace
}  // namespace zuvo::platform
