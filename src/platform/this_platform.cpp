// The one place the build's choice of system (ZUVO_PLATFORM) becomes code: ZUVO_PLATFORM_BUNDLE
// names the factory of the chosen bundle.
#include "platform/platform.hpp"

namespace zuvo::platform {

const Platform& this_platform() { return ZUVO_PLATFORM_BUNDLE(); }

Result<std::filesystem::path> executable_path() {
  // Read once: after an update has put a new file at the same path, the system names the running
  // image as deleted, while everything that asks wants the installed path.
  static const Result<std::filesystem::path> path = this_platform().read_executable_path();
  return path;
}

}  // namespace zuvo::platform
