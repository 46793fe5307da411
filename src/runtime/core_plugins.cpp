#include "runtime/core_plugins.hpp"

#include "runtime/decode.hpp"
#include "runtime/runtime.hpp"

namespace zuvo::runtime {
namespace {

Result<std::uint64_t> handler_id(const Json& v) {
  if (v.is_number_unsigned()) return v.get<std::uint64_t>();
  if (v.is_number_integer()) {
    // A negative id would wrap around to a huge one.
    if (v.get<std::int64_t>() < 0) return fail(decode::invalid_value(v, "u64"));
    return v.get<std::uint64_t>();
  }
  return fail(decode::invalid_type(v, "u64"));
}

class EventPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "event"; }
  bool invoke(App& app, std::string_view command, Invoke& call) override {
    const auto& r = call.request;
    const std::string& cmd = r.command;
    auto event = decode::argument(r.args, cmd, "event", decode::string);
    if (command == "listen" || command == "unlisten") {
      if (!event) return call.responder.reject(event.error()), true;
      auto id = decode::argument(r.args, cmd, command == "listen" ? "handler" : "eventId", handler_id);
      if (!id) return call.responder.reject(id.error()), true;
      if (command == "listen")
        app.runtime().events().listen_page(r.webview_label, r.window_label, *event, *id);
      else
        app.runtime().events().unlisten_page(r.webview_label, *event, *id);
      call.responder.resolve(command == "listen" ? Json(*id) : Json());
      return true;
    }
    if (command == "emit" || command == "emit_to") {
      if (!event) return call.responder.reject(event.error()), true;
      Json payload = r.args.is_object() ? r.args.value("payload", Json()) : Json();
      Status st;
      if (command == "emit_to") {
        auto target = decode::argument(r.args, cmd, "target", decode::string);
        if (!target) return call.responder.reject(target.error()), true;
        st = app.emit_to(*target, *event, std::move(payload));
      } else {
        st = app.emit(*event, std::move(payload));
      }
      if (!st) return call.responder.reject(st.error()), true;
      call.responder.resolve(Json());
      return true;
    }
    return false;
  }
};

class WindowPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "window"; }
  bool invoke(App& app, std::string_view command, Invoke& call) override {
    // Commands act on the calling window unless a `label` names another.
    std::string label = call.request.window_label;
    if (call.request.args.is_object() && call.request.args.contains("label") && call.request.args["label"].is_string())
      label = call.request.args["label"].get<std::string>();
    auto window = app.window(label);
    if (command == "hide" || command == "is_visible" || command == "scale_factor" || command == "title") {
      if (!window) return call.responder.reject(std::string(kWindowNotFound)), true;
    }
    if (command == "hide") {
      auto st = window->hide();
      if (!st) return call.responder.reject(st.error()), true;
      return call.responder.resolve(Json()), true;
    }
    if (command == "is_visible") {
      auto v = window->is_visible();
      if (!v) return call.responder.reject(v.error()), true;
      return call.responder.resolve(*v), true;
    }
    if (command == "scale_factor") {
      auto v = window->scale_factor();
      if (!v) return call.responder.reject(v.error()), true;
      return call.responder.resolve(*v), true;
    }
    if (command == "title") {
      const auto* config = app.config().window(label);
      return call.responder.resolve(config ? Json(config->title) : Json("")), true;
    }
    if (command == "get_all_windows") {
      Json labels = Json::array();
      for (const auto& w : app.config().windows)
        if (app.window(w.label)) labels.push_back(w.label);
      return call.responder.resolve(labels), true;
    }
    return false;
  }
};

class AppInfoPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "app"; }
  bool invoke(App& app, std::string_view command, Invoke& call) override {
    const auto& c = app.config();
    if (command == "version") return call.responder.resolve(c.version), true;
    if (command == "name") return call.responder.resolve(c.product_name), true;
    if (command == "identifier") return call.responder.resolve(c.identifier), true;
    if (command == "runtime_version") return call.responder.resolve(std::string(kRuntimeVersion)), true;
    return false;
  }
};

}  // namespace

std::vector<std::unique_ptr<Plugin>> make_core_plugins() {
  std::vector<std::unique_ptr<Plugin>> out;
  out.push_back(std::make_unique<EventPlugin>());
  out.push_back(std::make_unique<WindowPlugin>());
  out.push_back(std::make_unique<AppInfoPlugin>());
  return out;
}

}  // namespace zuvo::runtime
