/*
 * Checks each page call against the access table, then routes it by name to a plug-in or to the
 * application's handler. Refused, unclaimed and throwing calls are answered here; one reported as
 * handled is left to whoever took it.
 */
#include "runtime/call_router.hpp"

#include "base/text.hpp"
#include "runtime/contain.hpp"

namespace zuvo::runtime {

CallRouter::CallRouter(const AclTable& acl, App& app) : acl_(acl), app_(app) {}

Status CallRouter::initialize_plugins(const std::function<Json(std::string_view name)>& settings_of) {
  // Core plug-ins come first and get null settings; the first failure stops the rest.
  for (auto& p : core_plugins_)
    if (auto st = p->initialize(app_, Json()); !st) return st;
  for (auto& p : plugins_) {
    auto st = p->initialize(app_, settings_of(p->name()));
    if (!st) return fail(std::string(p->name()) + " plug-in failed to initialise: " + st.error());
  }
  return {};
}

void CallRouter::invoke(Invoke call) {
  const auto& r = call.request;
  if (auto allowed = check_call(acl_, r.command, r.window_label, r.origin); !allowed) {
    call.responder.reject(allowed.error());
    return;
  }
  route(call);
}

Plugin* CallRouter::find_plugin(std::string_view name) const {
  for (const auto& p : core_plugins_)
    if (p->name() == name) return p.get();
  for (const auto& p : plugins_)
    if (p->name() == name) return p.get();
  return nullptr;
}

void CallRouter::route(Invoke& call) {
  // A copy, since the callee may move the request out of the call before the name is needed for an
  // error.
  const std::string command = call.request.command;
  bool handled = false;
  try {
    if (command.starts_with("plugin:")) {
      // For example, plugin:shell|open leaves shell|open, split into plug-in shell and command
      // open; without a bar the call ends as not found.
      std::string_view rest = std::string_view(command).substr(7);
      auto bar = rest.find('|');
      if (bar != std::string_view::npos) {
        if (Plugin* p = find_plugin(rest.substr(0, bar))) handled = p->invoke(app_, rest.substr(bar + 1), call);
      }
    } else if (handler_) {
      handled = handler_(app_, call);
    }
  } catch (...) {
    // Only the first answer counts, so a command that answered before it threw keeps its answer.
    call.responder.answer(call_threw(command));
    return;
  }
  if (!handled) call.responder.reject(fill(kCommandNotFound, {command}));
}

}  // namespace zuvo::runtime
