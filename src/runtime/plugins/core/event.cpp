/*
 * Lets pages listen for events and send them to one page or to every page. Listeners are kept in
 * the event hub under the calling webview's label, while sending goes through the App. Both
 * sending commands take their event name from emittable, which holds back the reserved prefix.
 * Arguments are decoded before anything is changed or sent, so a bad one has no effect beyond its
 * error.
 */
#include <algorithm>
#include <array>
#include <optional>

#include "runtime/plugin_table.hpp"
#include "runtime/plugins/core/args.hpp"
#include "runtime/plugins/core/core.hpp"
#include "runtime/app.hpp"
#include "runtime/event_hub.hpp"

namespace zuvo::runtime::core {
namespace {

// The page chooses the handler id. It doubles as the event id: it is returned here and comes back
// to unlisten as `eventId`.
Result<Json> listen(App& app, const PluginCall& call) {
  auto event = call.get("event", decode::string);
  if (!event) return fail(event.error());
  auto id = call.get("handler", u64);
  if (!id) return fail(id.error());
  app.host().listeners().listen_page(call.webview_label(), call.window_label(), *event, *id);
  return Json(*id);
}

Result<Json> unlisten(App& app, const PluginCall& call) {
  auto event = call.get("event", decode::string);
  if (!event) return fail(event.error());
  auto id = call.get("eventId", u64);
  if (!id) return fail(id.error());
  app.host().listeners().unlisten_page(call.webview_label(), *event, *id);
  return Json();
}

// Goes by the prefix alone: "app:anything" is refused, "apple" passes. A decoding error is handed
// on unchanged.
Result<std::string> emittable(const PluginCall& call) {
  auto event = call.get("event", decode::string);
  if (event && event->starts_with(kReservedEventPrefix))
    return fail("event " + *event + " is the application's own and cannot be emitted by a page");
  return event;
}

// A missing payload is sent as null. The object test comes first because value() throws on other
// JSON types.
Json payload(const PluginCall& call) { return call.args().is_object() ? call.args().value("payload", Json()) : Json(); }

Result<Json> emit(App& app, const PluginCall& call) {
  auto event = emittable(call);
  if (!event) return fail(event.error());
  if (auto st = app.emit(*event, payload(call)); !st) return fail(st.error());
  return Json();
}

// Where emit_to sends: a window's label, or a target object {kind, label}. Each window has one
// webview labelled as the window, so the label kinds all name the same pages. No value: every page.
// `App` is not among the kinds: nothing native listens to pages' events.
constexpr std::array<std::string_view, 4> kLabelKinds = {"AnyLabel", "Window", "Webview", "WebviewWindow"};

// An error means a malformed target, an empty optional every page. Both "main" and {kind:
// "Window", label: "main"} give "main"; kind "Any" needs no label.
Result<std::optional<std::string>> event_target(const Json& v) {
  if (v.is_string()) return std::optional(v.get<std::string>());
  if (!v.is_object()) return fail(decode::invalid_type(v, "a window label or an event target {kind, label}"));
  auto kind = decode::field(v, "kind", decode::string);
  if (!kind) return fail(kind.error());
  if (*kind == "Any") return std::optional<std::string>();
  if (std::ranges::find(kLabelKinds, *kind) == kLabelKinds.end())
    return fail(decode::invalid_value(v["kind"], "one of Any, AnyLabel, Window, Webview, WebviewWindow"));
  auto label = decode::field(v, "label", decode::string);
  if (!label) return fail(label.error());
  return std::optional(std::move(*label));
}

Result<Json> emit_to(App& app, const PluginCall& call) {
  auto event = emittable(call);
  if (!event) return fail(event.error());
  auto target = call.get("target", event_target);
  if (!target) return fail(target.error());
  // The first * opens the Result, the second the optional inside it.
  const Status sent = *target ? app.emit_to(**target, *event, payload(call)) : app.emit(*event, payload(call));
  if (!sent) return fail(sent.error());
  return Json();
}

constexpr PluginCommand kCommands[] = {
    {"listen", listen},
    {"unlisten", unlisten},
    {"emit", emit},
    {"emit_to", emit_to},
};

}  // namespace

std::unique_ptr<Plugin> make_event_plugin() { return std::make_unique<TablePlugin>("event", kCommands); }

}  // namespace zuvo::runtime::core
