#include "runtime/plugins/launch_at_login.hpp"

#include "runtime/app.hpp"

namespace zuvo::runtime {

Status LaunchAtLoginPlugin::initialize(App& app, const Json& settings) {
  try {
    if (settings.is_object()) args_ = settings.value("args", std::vector<std::string>{});
  } catch (const Json::exception& e) {
    return fail(std::string("invalid launch-at-login settings: ") + e.what());
  }
  product_name_ = app.config().product_name;
  return {};
}

Result<bool> LaunchAtLoginPlugin::is_enabled() const { return fail("launch at login is not available yet"); }
Status LaunchAtLoginPlugin::enable() const { return fail("launch at login is not available yet"); }
Status LaunchAtLoginPlugin::disable() const { return fail("launch at login is not available yet"); }

}  // namespace zuvo::runtime
