/*
 * Asks the platform object what an update replaces for an executable and turns a missing answer
 * into the fixed failure text; the one-argument form supplies the running build's platform.
 */
#include <string>

#include "updater/check/check.hpp"

namespace zuvo::updater {

Result<std::filesystem::path> install_location_for(const std::filesystem::path& executable) {
  return install_location_for(platform::this_platform(), executable);
}

Result<std::filesystem::path> install_location_for(const platform::Platform& system,
                                                   const std::filesystem::path& executable) {
  auto location = system.install_location(executable);
  if (!location) return fail(std::string(kNoInstallLocation));
  return std::move(*location);
}

}  // namespace zuvo::updater
