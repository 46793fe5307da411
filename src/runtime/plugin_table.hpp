#pragma once
// A plug-in whose commands are a table of (name, handler), with one way to decode arguments so that
// every plug-in answers a bad argument in the same words. Handlers run on the UI thread and answer
// by returning: a value resolves the call, an error text rejects it.
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

#include "runtime/decode.hpp"
#include "runtime/invoke.hpp"
#include "runtime/plugin.hpp"

namespace zuvo::runtime {

class App;

// One call as a handler sees it. `command()` is the full `plugin:<name>|<command>` name, the one
// the decoding texts quote.
struct PluginCall {
  const InvokeRequest& request;

  std::string_view command() const { return request.command; }
  const Json& args() const { return request.args; }
  const std::string& window_label() const { return request.window_label; }
  const std::string& webview_label() const { return request.webview_label; }
  // The window or webview a command acts on: the one an optional string `label` names, else the
  // caller's own (`own`). A `label` of another type never gets here: TablePlugin refuses the call.
  std::string label_or(const std::string& own) const {
    const Json& a = request.args;
    if (a.is_object() && a.contains("label") && a["label"].is_string()) return a["label"].get<std::string>();
    return own;
  }

  // The member `key`, decoded by `decode`; missing or undecodable is the framework's text naming
  // key and command.
  template <class F>
  auto get(std::string_view key, F decode) const {
    return decode::argument(request.args, request.command, key, decode);
  }

  // A member that may be left out: absent or null is no value; anything else must decode.
  template <class F>
  auto get_optional(std::string_view key, F decode) const
      -> Result<std::optional<typename std::invoke_result_t<F, const Json&>::value_type>> {
    if (!request.args.is_object()) return std::nullopt;
    auto it = request.args.find(key);
    if (it == request.args.end() || it->is_null()) return std::nullopt;
    auto decoded = decode(*it);
    if (!decoded) return fail(decode::invalid_args(request.command, key, decoded.error()));
    return std::optional(std::move(*decoded));
  }
};

using PluginHandler = Result<Json> (*)(App& app, const PluginCall& call);

struct PluginCommand {
  std::string_view name;  // the part after '|'
  PluginHandler run;
};

const PluginCommand* find_plugin_command(std::span<const PluginCommand> table, std::string_view name);

// A plug-in made of a command table; a name the table lacks is left to the router ("not found").
class TablePlugin : public Plugin {
 public:
  TablePlugin(std::string_view name, std::span<const PluginCommand> table) : name_(name), table_(table) {}
  std::string_view name() const override { return name_; }
  bool invoke(App& app, std::string_view command, Invoke& call) override;
  std::span<const PluginCommand> commands() const { return table_; }

 private:
  std::string_view name_;
  std::span<const PluginCommand> table_;
};

}  // namespace zuvo::runtime
