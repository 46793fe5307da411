#include "runtime/plugin_table.hpp"
#include "runtime/plugins/core/core.hpp"
#include "runtime/app.hpp"

namespace zuvo::runtime::core {
namespace {

inline constexpr std::string_view kDevtoolsRefused = "the web inspector is not available in this build";

// Each window has one webview, under the window's label; a `label` names another than the caller's.
std::string target_label(const PluginCall& call) { return call.label_or(call.webview_label()); }

Result<PixelRect> bounds(App& app, const PluginCall& call) {
  const std::string label = target_label(call);
  const auto window = app.window(label);
  if (!window) return fail(std::string(kWindowNotFound));
  return window->webview_bounds();
}

Result<Json> get_all_webviews(App& app, const PluginCall&) {
  Json list = Json::array();
  for (const auto& w : app.config().windows)
    if (app.window(w.label)) list.push_back({{"label", w.label}, {"windowLabel", w.label}});
  return list;
}

Result<Json> webview_position(App& app, const PluginCall& call) {
  auto b = bounds(app, call);
  if (!b) return fail(b.error());
  return Json{{"x", b->position.x}, {"y", b->position.y}};
}

Result<Json> webview_size(App& app, const PluginCall& call) {
  auto b = bounds(app, call);
  if (!b) return fail(b.error());
  return Json{{"width", b->size.width}, {"height", b->size.height}};
}

// Release builds keep the inspector closed: it would let anyone at the keyboard read and change
// what the signed-in pages hold.
Result<Json> internal_toggle_devtools(App& app, const PluginCall& call) {
  if (!app.config().devtools) return fail(std::string(kDevtoolsRefused));
  const std::string label = target_label(call);
  const auto window = app.window(label);
  if (!window) return fail(std::string(kWindowNotFound));
  if (auto st = window->toggle_devtools(); !st) return fail(st.error());
  return Json();
}

constexpr PluginCommand kCommands[] = {
    {"get_all_webviews", get_all_webviews},
    {"webview_position", webview_position},
    {"webview_size", webview_size},
    {"internal_toggle_devtools", internal_toggle_devtools},
};

}  // namespace

std::unique_ptr<Plugin> make_webview_plugin() { return std::make_unique<TablePlugin>("webview", kCommands); }

}  // namespace zuvo::runtime::core
