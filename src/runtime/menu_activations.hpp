#pragma once
// What choosing a menu entry does: its check mark flips, then every application menu listener
// hears of it, in registration order; an entry a page made goes to that page's channel instead,
// and to no listener. UI thread.
#include <string_view>
#include <vector>

#include "runtime/menu/model.hpp"
#include "runtime/tray_look.hpp"

namespace zuvo::runtime {

class App;
class Backend;
class MenuBars;
class TrayRegistry;

// What the page that made a menu item hears of it, with the channel it gave.
inline constexpr std::string_view kMenuEvent = "app:menu-event";

class MenuActivations {
 public:
  MenuActivations(App& app, Backend& backend, const MenuBars& bars, const TrayRegistry& trays)
      : app_(app), backend_(backend), bars_(bars), trays_(trays) {}

  void listen(MenuEventHandler handler) { listeners_.push_back(std::move(handler)); }
  // The user chose this entry.
  void activated(const MenuItem& item);
  // The same for the first entry with this id, in the menu bar, then the tray menus; an id no menu
  // holds still reaches the listeners.
  void activated(std::string_view id);

 private:
  void tell_listeners(std::string_view id);

  App& app_;
  Backend& backend_;
  const MenuBars& bars_;
  const TrayRegistry& trays_;
  std::vector<MenuEventHandler> listeners_;
};

}  // namespace zuvo::runtime
