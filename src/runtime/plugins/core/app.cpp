#include <algorithm>
#include <array>

#include "runtime/version.hpp"
#include "platform/platform.hpp"
#include "runtime/plugin_table.hpp"
#include "runtime/plugins/core/args.hpp"
#include "runtime/plugins/core/core.hpp"
#include "runtime/app.hpp"
#include "runtime/event_hub.hpp"

namespace zuvo::runtime::core {
namespace {

// App-level events a page may register for; the payload is the window's label, or for the theme
// "light" or "dark". Listeners are kept
// in the event hub under kReservedEventPrefix + name, so they go with their page like any other
// listener and no page can emit one.
constexpr std::array<std::string_view, 3> kAppEvents = {"window-shown", "window-hidden", "theme-changed"};

Result<std::string> app_event(const Json& v) {
  auto name = decode::string(v);
  if (!name) return name;
  if (std::ranges::find(kAppEvents, *name) == kAppEvents.end())
    return fail(decode::invalid_value(v, "one of window-shown, window-hidden, theme-changed"));
  return std::string(kReservedEventPrefix) + *name;
}

Result<Json> version(App& app, const PluginCall&) { return Json(app.config().version); }
Result<Json> name(App& app, const PluginCall&) { return Json(app.config().product_name); }
Result<Json> identifier(App& app, const PluginCall&) { return Json(app.config().identifier); }
Result<Json> runtime_version(App&, const PluginCall&) { return Json(std::string(kRuntimeVersion)); }

// How the application is installed: a bundle on macOS; elsewhere a plain folder with the executable
// and what it ships, which is all the Linux builds make.
Result<Json> bundle_type(App&, const PluginCall&) { return Json(platform::this_platform().bundle_type); }

// The two configured windows are all there is: pages cannot open more.
Result<Json> supports_multiple_windows(App&, const PluginCall&) { return Json(false); }

Result<Json> register_listener(App& app, const PluginCall& call) {
  auto event = call.get("event", app_event);
  if (!event) return fail(event.error());
  auto handler = call.get("handler", u64);
  if (!handler) return fail(handler.error());
  app.host().listeners().listen_page(call.webview_label(), call.window_label(), *event, *handler);
  return Json();
}

Result<Json> remove_listener(App& app, const PluginCall& call) {
  auto event = call.get("event", app_event);
  if (!event) return fail(event.error());
  auto handler = call.get("handler", u64);
  if (!handler) return fail(handler.error());
  app.host().listeners().unlisten_page(call.webview_label(), *event, *handler);
  return Json();
}

constexpr PluginCommand kCommands[] = {
    {"version", version},
    {"name", name},
    {"identifier", identifier},
    {"runtime_version", runtime_version},
    {"bundle_type", bundle_type},
    {"supports_multiple_windows", supports_multiple_windows},
    {"register_listener", register_listener},
    {"remove_listener", remove_listener},
};

}  // namespace

std::unique_ptr<Plugin> make_app_plugin() { return std::make_unique<TablePlugin>("app", kCommands); }

}  // namespace zuvo::runtime::core
