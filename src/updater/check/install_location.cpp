#include <string>

#include "updater/check/check.hpp"

namespace zuvo::updater {

Result<std::filesystem::path> install_location_for(const std::filesystem::path& executable) {
  const auto fail_extract_path = [] { return fail("Failed to determine updater package extract path."); };
  const std::filesystem::path directory = executable.parent_path();
  if (directory.empty()) return fail_extract_path();
  // Inside a macOS bundle the executable sits in X.app/Contents/MacOS; the bundle is replaced whole.
  if (directory.string().find("Contents/MacOS") == std::string::npos) return directory;
  const std::filesystem::path contents = directory.parent_path();
  if (contents.empty() || contents == directory) return fail_extract_path();
  const std::filesystem::path bundle = contents.parent_path();
  if (bundle.empty() || bundle == contents) return fail_extract_path();
  return bundle;
}

}  // namespace zuvo::updater
