#pragma once
// The update check: endpoints rendered and queried in order, the release manifest decoded, the
// version compared. Runs on a task-pool thread; blocks on the network.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "platform/platform.hpp"
#include "updater/check/http.hpp"
#include "updater/record.hpp"

namespace zuvo::updater {

struct CheckSettings {
  std::vector<std::string> endpoints;  // URL templates, in order; the caller checks them with check_endpoints_secure
  std::string current_version;         // semantic-version text of the running app
  std::filesystem::path install_location;
  HttpOptions http;
};

// "The configured updater endpoint must use a secure protocol like `https`." unless every endpoint
// is an https URL.
Status check_endpoints_secure(const std::vector<std::string>& endpoints);

inline constexpr std::string_view kNoInstallLocation = "Failed to determine updater package extract path.";

// What an update replaces for the running executable, as `system` lays installations out (this
// build's platform unless told): its directory, or on macOS the ".app" two levels above a
// "Contents/MacOS" directory; kNoInstallLocation otherwise.
Result<std::filesystem::path> install_location_for(const std::filesystem::path& executable);
Result<std::filesystem::path> install_location_for(const platform::Platform& system,
                                                   const std::filesystem::path& executable);

// No update (nullopt), an update record, or the failure's text.
Result<std::optional<UpdateRecord>> check_for_update(const CheckSettings& settings);

}  // namespace zuvo::updater
