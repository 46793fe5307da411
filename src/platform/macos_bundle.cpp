/*
 * Finds its way between a running executable, the bundle around it and the executable that the
 * bundle's Info.plist names. Paths are taken apart by their text alone, while the plist is read
 * from disk on each call, so an answer reflects the bundle in place at that moment. Both the
 * restart target and the bundle check go through bundle_executable, and so accept the same names.
 */
#include "platform/macos_bundle.hpp"

#include <cstdlib>
#include <string>

#include <plist/plist.h>

#include "base/owner.hpp"
#include "base/small_file.hpp"
#include "base/text.hpp"

namespace zuvo::platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMacOsFolder = "Contents/MacOS";
constexpr std::string_view kAppExtension = ".app";

// Gives std::free the char* signature the owner of a plist string needs.
void free_text(char* text) { std::free(text); }

}  // namespace

std::optional<fs::path> bundle_of(const fs::path& executable) {
  const fs::path directory = executable.parent_path();
  if (directory.empty()) return std::nullopt;
  // The executable sits in X.app/Contents/MacOS; the bundle is replaced whole.
  if (directory.string().find(kMacOsFolder) == std::string::npos) return directory;
  // For /Applications/X.app/Contents/MacOS/x, directory ends in MacOS, this step gives Contents
  // and the next gives X.app.
  const fs::path contents = directory.parent_path();
  // The parent of a root path is the root itself, so an unchanged path means there is no level
  // left to climb.
  if (contents.empty() || contents == directory) return std::nullopt;
  const fs::path bundle = contents.parent_path();
  if (bundle.empty() || bundle == contents) return std::nullopt;
  return bundle;
}

Result<fs::path> bundle_executable(const fs::path& bundle) {
  // Bounded: an Info.plist is a few kilobytes; a huge one (or a FIFO in its place) is not read.
  constexpr std::size_t kMaxPlistBytes = 1024 * 1024;
  const auto read = read_small_file(bundle / "Contents" / "Info.plist", kMaxPlistBytes);
  if (!read) return fail(std::string(kUnreadablePlist));
  const std::string& data = *read;
  // Stays null when parsing yields nothing; the check on root below catches that, so the parser's
  // return value is not needed.
  plist_t raw = nullptr;
  plist_from_memory(data.data(), static_cast<uint32_t>(data.size()), &raw);
  COwner<void, plist_free> root(raw);
  if (!root || plist_get_node_type(root.get()) != PLIST_DICT) return fail(std::string(kUnreadablePlist));
  // Borrowed from root, which must outlive it; only the string copied out of it further down is
  // freed separately.
  plist_t item = plist_dict_get_item(root.get(), "CFBundleExecutable");
  if (!item || plist_get_node_type(item) != PLIST_STRING) return fail(std::string(kNoBundleExecutable));
  char* value = nullptr;
  plist_get_string_val(item, &value);
  COwner<char, free_text> name(value);
  // Only a file name: the executable is looked for in this bundle's MacOS folder, nowhere else.
  const std::string_view executable = name ? name.get() : "";
  if (executable.empty() || executable.find('/') != std::string_view::npos || executable == "." || executable == "..")
    return fail(std::string(kNoBundleExecutable));
  return bundle / "Contents" / "MacOS" / std::string(executable);
}

Result<fs::path> bundle_restart_target(const fs::path& running_executable) {
  const auto folder = running_executable.parent_path();
  if (folder.string().find(kMacOsFolder) == std::string::npos) return running_executable;
  // Read after the replacement, so a new version that renames its executable is still started
  // correctly.
  return bundle_executable(folder.parent_path().parent_path());
}

Status check_app_bundle(const fs::path& folder, BundleRole role) {
  const bool installed = role == BundleRole::Installed;
  if (installed && folder.extension() != kAppExtension) return fail(fill(kNotAnAppFormat, {folder.string()}));
  const auto refuse = [&](std::string_view reason) {
    return fail(installed ? fill(kInstalledAppBrokenFormat, {folder.string(), reason})
                          : fill(kPackageAppBrokenFormat, {reason}));
  };
  auto executable = bundle_executable(folder);
  if (!executable) return refuse(executable.error());
  // With an error code the file test does not throw, and a path that cannot be examined is refused
  // like a missing one.
  std::error_code ec;
  if (!fs::is_regular_file(*executable, ec))
    return refuse(fill(kExecutableMissingFormat, {executable->filename().string()}));
  return {};
}

}  // namespace zuvo::platform
