/*
 * Opens an address in the system's handler only after may_open has checked its size and pattern.
 * The page's `open` command and the backend's open_outside hook both pass that check before
 * open_external. Until initialize has parsed a pattern, every address is refused.
 */
#include "runtime/plugins/shell.hpp"

#include "runtime/decode.hpp"
#include "runtime/app.hpp"
#include "runtime/integration.hpp"
#include "base/text.hpp"

namespace zuvo::runtime {

Status ShellPlugin::initialize(App& app, const Json& settings) {
  // What the backend opens outside (links a page cannot follow itself) goes by the same pattern.
  app.host().integration().open_outside = [this, host = app.host()](std::string_view address) -> Status {
    if (auto st = may_open(address); !st) return st;
    return host.open_external(address);
  };
  // A missing `open` setting is no error: the plug-in starts, with open_pattern_ empty.
  if (!settings.is_object() || !settings.contains("open")) return {};
  const Json& open = settings["open"];
  if (!open.is_string()) return fail("`open` must be a regular expression");
  auto pattern = OpenPattern::parse(open.get_ref<const std::string&>());
  if (!pattern) return fail(pattern.error());
  open_pattern_ = std::move(*pattern);
  return {};
}

Status ShellPlugin::may_open(std::string_view address) const {
  // Size goes first, so the pattern never runs over an address above 65536 bytes; exactly 65536
  // still passes.
  if (address.size() > kMaxOpenAddressBytes)
    return fail(fill(kAddressTooLong, {std::to_string(address.size()), std::to_string(kMaxOpenAddressBytes)}));
  // Without a pattern nothing may be opened: the page must never reach arbitrary handlers.
  if (!open_pattern_ || !open_pattern_->matches(address)) return fail(fill(kNotAllowedToOpen, {address}));
  return {};
}

Status ShellPlugin::open(App& app, std::string_view address) const {
  if (auto st = may_open(address); !st) return st;
  return app.host().open_external(address);
}

bool ShellPlugin::invoke(App& app, std::string_view command, Invoke& call) {
  // False leaves the command unclaimed; true means the call was answered, by a rejection too.
  if (command != "open") return false;
  auto path = decode::argument(call.request.args, call.request.command, "path", decode::string);
  if (!path) return call.responder.reject(path.error()), true;
  if (auto st = open(app, *path); !st) return call.responder.reject(st.error()), true;
  call.responder.resolve(Json());
  return true;
}

}  // namespace zuvo::runtime
