/*
 * Answers a page's window commands, looked up by name in the table at the end. Most handlers find
 * a window from the call's label, read a value or run an action on it, and turn the outcome into
 * JSON, passing an error on as soon as a step fails. Geometry and state commands share one
 * templated path and differ only in the field they pick. Commands about the pointer, the theme and
 * the monitor list ask the application instead and need no window.
 */
#include <algorithm>
#include <cmath>

#include "runtime/decode.hpp"
#include "runtime/plugin_table.hpp"
#include "runtime/plugins/core/core.hpp"
#include "runtime/app.hpp"

namespace zuvo::runtime::core {
namespace {

// Commands act on the calling window unless a `label` names another.
std::string target_label(const PluginCall& call) { return call.label_or(call.window_label()); }

// Turns a label with no window into the kWindowNotFound error, so handlers only have to pass the
// error on.
Result<Window> target(App& app, const PluginCall& call) {
  auto window = app.window(target_label(call));
  if (!window) return fail(std::string(kWindowNotFound));
  return *window;
}

// An error passes through unchanged, and a value relies on Json converting it directly. Structs
// such as WindowGeometry go through query instead, which takes a converter.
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
  // A label that the configuration does not list gives an empty title, not an error.
  return config ? Json(config->title) : Json("");
}

Json point_json(PixelPoint p) { return {{"x", p.x}, {"y", p.y}}; }
Json size_json(PixelSize s) { return {{"width", s.width}, {"height", s.height}}; }

// An absent monitor becomes null, and so does a missing name inside a monitor that is present.
Json monitor_json(const std::optional<MonitorInfo>& m) {
  if (!m) return Json();
  return {{"name", m->name ? Json(*m->name) : Json()},
          {"position", point_json(m->area.position)},
          {"size", size_json(m->area.size)},
          {"scaleFactor", m->scale_factor},
          {"workArea", {{"position", point_json(m->work_area.position)}, {"size", size_json(m->work_area.size)}}}};
}

// The argument read points to a const Window method, and to_json picks what to send from its
// value. For is_focused these are &Window::states and a lambda returning s.focused. The converter
// runs only once both the lookup and the read have succeeded, so it never handles errors.
template <class T, class F>
Result<Json> query(App& app, const PluginCall& call, Result<T> (Window::*read)() const, F to_json) {
  auto window = target(app, call);
  if (!window) return fail(window.error());
  auto value = ((*window).*read)();
  if (!value) return fail(value.error());
  return to_json(*value);
}

// Both parameters are fixed at compile time, so each instantiation is a plain function that fits a
// table row. With outer and false it reads g.outer.size and answers width and height; with true it
// answers x and y.
template <PixelRect WindowGeometry::*rect, bool position>
Result<Json> geometry_part(App& app, const PluginCall& call) {
  return query(app, call, &Window::geometry, [](const WindowGeometry& g) {
    return position ? point_json((g.*rect).position) : size_json((g.*rect).size);
  });
}

template <bool WindowStates::*flag>
Result<Json> state(App& app, const PluginCall& call) {
  return query(app, call, &Window::states, [](const WindowStates& s) { return Json(s.*flag); });
}

Result<Json> current_monitor(App& app, const PluginCall& call) {
  auto monitors = app.monitors();
  // The geometry holds an index into a monitor list that was fetched separately, so the index is
  // checked before use. With two monitors, index 2 answers null instead of reading past the end.
  return query(app, call, &Window::geometry, [&](const WindowGeometry& g) {
    return monitor_json(g.monitor && *g.monitor < monitors.all.size() ? std::optional(monitors.all[*g.monitor])
                                                                       : std::nullopt);
  });
}

Result<Json> primary_monitor(App& app, const PluginCall&) {
  auto monitors = app.monitors();
  // No primary monitor, or an index outside the list, is answered with null and is not a failure.
  if (!monitors.primary || *monitors.primary >= monitors.all.size()) return Json();
  return monitor_json(monitors.all[*monitors.primary]);
}

Result<Json> available_monitors(App& app, const PluginCall&) {
  Json list = Json::array();
  for (const auto& m : app.monitors().all) list.push_back(monitor_json(m));
  return list;
}

// Accepts whole and fractional JSON numbers; a string such as "12" is refused, not converted.
Result<double> coordinate(const Json& v) {
  if (!v.is_number()) return fail(decode::invalid_type(v, "f64"));
  return v.get<double>();
}

Result<Json> monitor_from_point(App& app, const PluginCall& call) {
  auto x = call.get("x", coordinate);
  if (!x) return fail(x.error());
  auto y = call.get("y", coordinate);
  if (!y) return fail(y.error());
  // Whole pixels: a point inside a pixel is in that pixel's monitor.
  auto clamp = [](double v) { return std::int32_t(std::clamp(std::floor(v), -2147483648.0, 2147483647.0)); };
  // Rounding down matters left of or above the origin: -0.5 becomes -1, where a bare cast would
  // give 0. The limits apply before the cast because converting a double outside the int32 range
  // is undefined, so 3000000000 becomes 2147483647.
  return monitor_json(monitor_at(app.monitors(), {clamp(*x), clamp(*y)}));
}

constexpr std::string_view kPointerNotShared =
    "The pointer's position on the screen is not available: this desktop session (Wayland) does not share it "
    "with applications. Use the position of a pointer event in the page instead.";

// Never a guess: where the session does not say, the page hears so rather than a made-up point.
Result<Json> cursor_position(App& app, const PluginCall&) {
  const auto at = app.cursor_position();
  if (!at) return fail(std::string(kPointerNotShared));
  return point_json(*at);
}

Result<Json> theme(App& app, const PluginCall&) { return Json(app.theme() == Theme::Dark ? "dark" : "light"); }

// Mobile-only notions: a desktop window has neither, and says so with null.
Result<Json> no_such_notion(App&, const PluginCall&) { return Json(); }

Result<Json> toggle_maximize(App& app, const PluginCall& call) {
  auto window = target(app, call);
  if (!window) return fail(window.error());
  if (auto st = window->toggle_maximize(); !st) return fail(st.error());
  return Json();
}

// Walks the configured windows and keeps those that can be found now, so labels come in
// configuration order.
Result<Json> get_all_windows(App& app, const PluginCall&) {
  Json labels = Json::array();
  for (const auto& w : app.config().windows)
    if (app.window(w.label)) labels.push_back(w.label);
  return labels;
}

// The strings are the names pages call, so renaming one breaks its callers. The array has static
// storage, so it outlasts the plugin that receives it.
constexpr PluginCommand kCommands[] = {
    {"hide", hide},
    {"is_visible", is_visible},
    {"scale_factor", scale_factor},
    {"title", title},
    {"get_all_windows", get_all_windows},
    {"inner_position", geometry_part<&WindowGeometry::inner, true>},
    {"inner_size", geometry_part<&WindowGeometry::inner, false>},
    {"outer_position", geometry_part<&WindowGeometry::outer, true>},
    {"outer_size", geometry_part<&WindowGeometry::outer, false>},
    {"is_maximized", state<&WindowStates::maximized>},
    {"is_minimized", state<&WindowStates::minimized>},
    {"is_fullscreen", state<&WindowStates::fullscreen>},
    {"is_focused", state<&WindowStates::focused>},
    {"is_decorated", state<&WindowStates::decorated>},
    {"is_resizable", state<&WindowStates::resizable>},
    {"is_maximizable", state<&WindowStates::maximizable>},
    {"is_minimizable", state<&WindowStates::minimizable>},
    {"is_closable", state<&WindowStates::closable>},
    {"is_enabled", state<&WindowStates::enabled>},
    {"is_always_on_top", state<&WindowStates::always_on_top>},
    {"current_monitor", current_monitor},
    {"primary_monitor", primary_monitor},
    {"available_monitors", available_monitors},
    {"monitor_from_point", monitor_from_point},
    {"cursor_position", cursor_position},
    {"theme", theme},
    {"activity_name", no_such_notion},
    {"scene_identifier", no_such_notion},
    {"internal_toggle_maximize", toggle_maximize},
};

}  // namespace

std::unique_ptr<Plugin> make_window_plugin() { return std::make_unique<TablePlugin>("window", kCommands); }

}  // namespace zuvo::runtime::core
