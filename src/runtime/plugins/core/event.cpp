#include "runtime/plugin_table.hpp"
#include "runtime/plugins/core/args.hpp"
#include "runtime/plugins/core/core.hpp"
#include "runtime/runtime.hpp"

namespace zuvo::runtime::core {
namespace {

Result<Json> listen(App& app, const PluginCall& call) {
  auto event = call.get("event", decode::string);
  if (!event) return fail(event.error());
  auto id = call.get("handler", u64);
  if (!id) return fail(id.error());
  app.runtime().events().listen_page(call.webview_label(), call.window_label(), *event, *id);
  return Json(*id);
}

Result<Json> unlisten(App& app, const PluginCall& call) {
  auto event = call.get("event", decode::string);
  if (!event) return fail(event.error());
  auto id = call.get("eventId", u64);
  if (!id) return fail(id.error());
  app.runtime().events().unlisten_page(call.webview_label(), *event, *id);
  return Json();
}

Result<std::string> emittable(const PluginCall& call) {
  auto event = call.get("event", decode::string);
  if (event && event->starts_with(kReservedEventPrefix))
    return fail("event " + *event + " is the application's own and cannot be emitted by a page");
  return event;
}

Json payload(const PluginCall& call) { return call.args().is_object() ? call.args().value("payload", Json()) : Json(); }

Result<Json> emit(App& app, const PluginCall& call) {
  auto event = emittable(call);
  if (!event) return fail(event.error());
  if (auto st = app.emit(*event, payload(call)); !st) return fail(st.error());
  return Json();
}

Result<Json> emit_to(App& app, const PluginCall& call) {
  auto event = emittable(call);
  if (!event) return fail(event.error());
  auto target = call.get("target", decode::string);
  if (!target) return fail(target.error());
  if (auto st = app.emit_to(*target, *event, payload(call)); !st) return fail(st.error());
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
