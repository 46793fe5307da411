/*
 * Lets a page give up something it holds by rid, whatever its type, through a single command that
 * closes the rid in the host's resource table.
 */
#include "runtime/plugin_table.hpp"
#include "runtime/plugins/core/args.hpp"
#include "runtime/plugins/core/core.hpp"
#include "runtime/resources.hpp"
#include "runtime/app.hpp"

namespace zuvo::runtime::core {
namespace {

Result<Json> close(App& app, const PluginCall& call) {
  auto rid = call.get("rid", u64);
  if (!rid) return fail(rid.error());
  // Closed under the calling webview's label, so the rid is taken as one of that page's own.
  if (auto st = app.host().resources().close(call.webview_label(), *rid); !st) return fail(st.error());
  return Json();
}

constexpr PluginCommand kResourceCommands[] = {
    {"close", close},
};

}  // namespace

std::unique_ptr<Plugin> make_resources_plugin() { return std::make_unique<TablePlugin>("resources", kResourceCommands); }

}  // namespace zuvo::runtime::core
