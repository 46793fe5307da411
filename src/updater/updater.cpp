#include "updater/updater.hpp"

#include "platform/platform.hpp"
#include "updater/check/check.hpp"
#include "updater/package/verify.hpp"

namespace zuvo::updater {

constexpr std::string_view kNoEndpoints = "Updater does not have any endpoints set.";

Result<Updater> Updater::create(UpdaterConfig config) {
  if (config.endpoints.empty()) return fail(std::string(kNoEndpoints));
  if (auto secure = check_endpoints_secure(config.endpoints); !secure) return fail(secure.error());
  auto location = install_location_for(config.executable);
  if (!location) return fail(location.error());
  const auto source = platform::this_platform().managed_by_package_manager(*location) ? UpdateSource::PackageManager
                                                                                       : UpdateSource::Updater;
  return Updater(std::move(config), std::move(*location), source);
}

Result<std::optional<UpdateRecord>> Updater::check() const {
  return check_for_update(CheckSettings{.endpoints = config_.endpoints,
                                        .current_version = config_.current_version,
                                        .install_location = install_location_,
                                        .http = config_.http});
}

Status Updater::download_and_install(const UpdateRecord& update, const OnChunk& on_chunk,
                                     const OnComplete& on_complete, const InstallOptions& install) const {
  auto package = download_package(update.download_url, config_.http, on_chunk, on_complete);
  if (!package) return fail(package.error());
  if (auto verified = verify_signature(*package, config_.pubkey, update.signature); !verified)
    return fail(verified.error());
  return install_package(*package, update.install_location, install);
}

}  // namespace zuvo::updater
