#include "runtime/plugin_table.hpp"

#include <algorithm>
#include <new>

namespace zuvo::runtime {

const PluginCommand* find_plugin_command(std::span<const PluginCommand> table, std::string_view name) {
  auto it = std::ranges::find(table, name, &PluginCommand::name);
  return it == table.end() ? nullptr : &*it;
}

namespace {

// `label` means the same in every command that takes it, the window or webview acted on, so one
// check serves them all: a label that is no text must not quietly mean the caller's own.
Status label_is_text(const InvokeRequest& request) {
  const Json& args = request.args;
  if (!args.is_object()) return {};
  auto it = args.find("label");
  if (it == args.end() || it->is_null() || it->is_string()) return {};
  return fail(decode::invalid_args(request.command, "label", decode::invalid_type(*it, "a string")));
}

}  // namespace

bool TablePlugin::invoke(App& app, std::string_view command, Invoke& call) {
  const PluginCommand* found = find_plugin_command(table_, command);
  if (!found) return false;
  if (auto st = label_is_text(call.request); !st) return call.responder.reject(st.error()), true;
  // The page must get an answer even when a handler runs out of memory on a large argument; nothing
  // else a handler calls throws.
  try {
    call.responder.answer(found->run(app, PluginCall{call.request}));
  } catch (const std::bad_alloc&) {
    call.responder.reject("out of memory while running " + call.request.command);
  }
  return true;
}

}  // namespace zuvo::runtime
