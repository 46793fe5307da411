#pragma once
// The handle that every command, handler and plug-in receives on the UI thread.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "runtime/backend.hpp"
#include "runtime/context.hpp"
#include "base/json.hpp"
#include "runtime/menu/model.hpp"
#include "runtime/plugin.hpp"
#include "runtime/plugin_host.hpp"
#include "runtime/tray.hpp"
#include "runtime/window.hpp"

namespace zuvo::runtime {

struct Core;
class AsyncApp;

// Everything here belongs to the UI thread: windows, menus and the tray are the toolkit's, and the
// toolkit is not thread-safe. Work on a pool thread gets an AsyncApp instead.
class App {
 public:
  explicit App(Core* core) : core_(core) {}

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
  std::optional<Menu> menu() const;  // the application menu bar, also while a page's stands in for it
  Status set_menu(const Menu& menu) const;
  // Shows the application menu bar again where a page's menu stood in for it; nothing otherwise.
  Status restore_menu() const;
  // Application-wide menu listener: offered every custom activation, in registration order.
  void on_menu_event(MenuEventHandler handler) const;

  std::optional<Tray> tray(std::string_view id) const;
  Result<Tray> create_tray(TrayOptions options) const;

  Status set_activation_policy(ActivationPolicy policy) const;
  Status set_clipboard(ClipboardOffer offer) const;
  Monitors monitors() const;
  std::optional<PixelPoint> cursor_position() const;  // none where the session does not tell
  Theme theme() const;
  // Whether the desktop shows tray icons at this moment (see DesktopFacts::tray_host).
  bool tray_host_present() const;

  // Runs the task on the task pool, with what a pool thread may use of the application.
  void spawn(std::function<void(const AsyncApp&)> task) const;
  // Runs a page call's work on the task pool and answers the call with its outcome; work that
  // throws answers the call's error text, naming `command`.
  void spawn_call(Responder responder, std::string command, std::function<Result<Json>(const AsyncApp&)> work) const;
  void exit(int code) const;
  // Starts the application again: the executable it started from, or `executable` (an update may
  // name another file of the new bundle).
  void restart() const;
  void restart(const std::filesystem::path& executable) const;

  template <class T>
  T* plugin() const {
    return find_plugin<T>(plugins());
  }

  // What plug-ins reach beyond this handle.
  PluginHost host() const { return PluginHost(*core_); }

  // The registered plug-ins, in order; fixed once the application is built.
  std::span<const std::unique_ptr<Plugin>> plugins() const;

 private:
  Core* core_;
};

}  // namespace zuvo::runtime
