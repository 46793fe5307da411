#include "runtime/plugins/shell.hpp"

#include "runtime/runtime.hpp"
#include "runtime/decode.hpp"

namespace zuvo::runtime {

Status ShellPlugin::initialize(App&, const Json& settings) {
  if (!settings.is_object() || !settings.contains("open")) return {};
  const Json& open = settings["open"];
  if (!open.is_string()) return fail("`open` must be a regular expression");
  try {
    open_pattern_.emplace(open.get<std::string>(), std::regex::ECMAScript);
  } catch (const std::regex_error& e) {
    return fail(std::string("`open` is not a valid regular expression: ") + e.what());
  }
  return {};
}

bool ShellPlugin::may_open(std::string_view address) const {
  // Without a pattern nothing may be opened: the page must never reach arbitrary handlers.
  return open_pattern_ && std::regex_match(address.begin(), address.end(), *open_pattern_);
}

Status ShellPlugin::open(App& app, std::string_view address) const {
  if (!may_open(address)) return fail("Not allowed to open path " + std::string(address));
  return app.runtime().backend().open_external(address);
}

bool ShellPlugin::invoke(App& app, std::string_view command, Invoke& call) {
  if (command != "open") return false;
  auto path = decode::argument(call.request.args, call.request.command, "path", decode::string);
  if (!path) return call.responder.reject(path.error()), true;
  if (auto st = open(app, *path); !st) return call.responder.reject(st.error()), true;
  call.responder.resolve(Json());
  return true;
}

}  // namespace zuvo::runtime
