/*
 * Reads the updater's settings from JSON: `active` and `dialog` fall back to false when absent,
 * while `endpoints` and `pubkey` must be there.
 */
#include "runtime/plugins/updater.hpp"

namespace zuvo::runtime {

Status UpdaterPlugin::initialize(App&, const Json& s) {
  try {
    settings_.active = s.value("active", false);
    settings_.dialog = s.value("dialog", false);
    settings_.endpoints = s.at("endpoints").get<std::vector<std::string>>();
    settings_.pubkey = s.at("pubkey").get<std::string>();
  } catch (const Json::exception& e) {
    // A missing key or a wrong type ends here.
    return fail(std::string("invalid updater settings: ") + e.what());
  }
  return {};
}

}  // namespace zuvo::runtime
