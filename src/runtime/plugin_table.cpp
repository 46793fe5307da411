#include "runtime/plugin_table.hpp"

#include <algorithm>
#include <new>

namespace zuvo::runtime {

const PluginCommand* find_plugin_command(std::span<const PluginCommand> table, std::string_view name) {
  auto it = std::ranges::find(table, name, &PluginCommand::name);
  return it == table.end() ? nullptr : &*it;
}

bool TablePlugin::invoke(App& app, std::string_view command, Invoke& call) {
  const PluginCommand* found = find_plugin_command(table_, command);
  if (!found) return false;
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
