#include "runtime/plugin_table.hpp"
#include "runtime/plugins/core/core.hpp"
#include "runtime/runtime.hpp"

namespace zuvo::runtime::core {
namespace {

// Commands act on the calling window unless a `label` names another.
std::string target_label(const PluginCall& call) {
  const Json& args = call.args();
  if (args.is_object() && args.contains("label") && args["label"].is_string()) return args["label"].get<std::string>();
  return call.window_label();
}

Result<Window> target(App& app, const PluginCall& call) {
  auto window = app.window(target_label(call));
  if (!window) return fail(std::string(kWindowNotFound));
  return *window;
}

template <class T>
Result<Json> as_json(Result<T> value) {
  if (!value) return fail(value.error());
  return Json(*value);
}

Result<Json> hide(App& app, const PluginCall& call) {
  auto window = target(app, call);
  if (!window) return fail(window.error());
  if (auto st = window->hide(); !st) return fail(st.error());
  return Json();
}

Result<Json> is_visible(App& app, const PluginCall& call) {
  auto window = target(app, call);
  if (!window) return fail(window.error());
  return as_json(window->is_visible());
}

Result<Json> scale_factor(App& app, const PluginCall& call) {
  auto window = target(app, call);
  if (!window) return fail(window.error());
  return as_json(window->scale_factor());
}

// Read from the configuration, so it answers even for a window that is not open.
Result<Json> title(App& app, const PluginCall& call) {
  const auto* config = app.config().window(target_label(call));
  return config ? Json(config->title) : Json("");
}

Result<Json> get_all_windows(App& app, const PluginCall&) {
  Json labels = Json::array();
  for (const auto& w : app.config().windows)
    if (app.window(w.label)) labels.push_back(w.label);
  return labels;
}

constexpr PluginCommand kCommands[] = {
    {"hide", hide},
    {"is_visible", is_visible},
    {"scale_factor", scale_factor},
    {"title", title},
    {"get_all_windows", get_all_windows},
};

}  // namespace

std::unique_ptr<Plugin> make_window_plugin() { return std::make_unique<TablePlugin>("window", kCommands); }

}  // namespace zuvo::runtime::core
