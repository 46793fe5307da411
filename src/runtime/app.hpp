#pragma once
// The handle that every command, handler and plug-in receives.
#include <functional>
#include <optional>
#include <string_view>

#include "runtime/backend.hpp"
#include "runtime/context.hpp"
#include "runtime/json.hpp"
#include "runtime/menu.hpp"
#include "runtime/plugin.hpp"
#include "runtime/tray.hpp"
#include "runtime/window.hpp"

namespace zuvo::runtime {

class Runtime;

class App {
 public:
  explicit App(Runtime& runtime) : runtime_(&runtime) {}

  const Context& context() const;
  const AppConfig& config() const;

  std::optional<Window> window(std::string_view label) const;

  // Sends an event to every page that listens for it, and to native listeners. From another thread
  // the delivery is posted to the UI thread and cannot fail here.
  Status emit(std::string_view event, Json payload) const;
  Status emit_to(std::string_view window_label, std::string_view event, Json payload) const;
  // Native listeners (called on the UI thread); answers an id for unlisten.
  std::uint64_t listen(std::string_view event, std::function<void(const Json&)> handler) const;
  void unlisten(std::uint64_t id) const;

  Menus menus() const;
  std::optional<Menu> menu() const;  // the application menu bar
  Status set_menu(const Menu& menu) const;
  // Application-wide menu listener: offered every custom activation, in registration order.
  void on_menu_event(MenuEventHandler handler) const;

  std::optional<Tray> tray(std::string_view id) const;
  Result<Tray> create_tray(TrayOptions options) const;

  Status set_activation_policy(ActivationPolicy policy) const;

  void run_on_main(std::function<void()> task) const;
  void spawn(std::function<void()> task) const;
  void exit(int code) const;
  void restart() const;

  template <class T>
  T* plugin() const {
    for (Plugin* p : plugins())
      if (auto* hit = dynamic_cast<T*>(p)) return hit;
    return nullptr;
  }

  Runtime& runtime() const { return *runtime_; }

 private:
  std::vector<Plugin*> plugins() const;
  Runtime* runtime_;
};

}  // namespace zuvo::runtime
