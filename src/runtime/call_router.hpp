#pragma once
// Where a page call goes: the permission check first, then `plugin:<name>|<command>` to that
// plug-in and everything else to the application's handler. Every call is answered exactly once.
// UI thread.
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "base/json.hpp"
#include "base/result.hpp"
#include "runtime/acl.hpp"
#include "runtime/invoke.hpp"
#include "runtime/plugin.hpp"

namespace zuvo::runtime {

class App;

// Answers whether it knew the command; a call it did not know is rejected "Command {} not found".
using InvokeHandler = std::function<bool(App&, Invoke&)>;

class CallRouter {
 public:
  CallRouter(const AclTable& acl, App& app);

  // Assembly: the built-in plug-ins are always there and come first.
  void add_core_plugin(std::unique_ptr<Plugin> plugin) { core_plugins_.push_back(std::move(plugin)); }
  void add_plugin(std::unique_ptr<Plugin> plugin) { plugins_.push_back(std::move(plugin)); }
  void set_handler(InvokeHandler handler) { handler_ = std::move(handler); }
  // Initialises every plug-in with its settings; an error means the application cannot be built.
  Status initialize_plugins(const std::function<Json(std::string_view name)>& settings_of);

  void invoke(Invoke call);

  // The registered plug-ins, in order; fixed once the application is built.
  std::span<const std::unique_ptr<Plugin>> plugins() const { return plugins_; }

 private:
  void route(Invoke& call);
  Plugin* find_plugin(std::string_view name) const;

  const AclTable& acl_;
  App& app_;
  std::vector<std::unique_ptr<Plugin>> core_plugins_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
  InvokeHandler handler_;
};

}  // namespace zuvo::runtime
