#pragma once
// Which menu every window shows: the application's menu bar, a page's menu standing in for it,
// and a page's menu as one window's own; and the context menus pages open. The backend draws what
// this says and looks it up here when it redraws. UI thread.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "runtime/display.hpp"
#include "runtime/menu/model.hpp"

namespace zuvo::runtime {

class Backend;

class MenuBars {
 public:
  explicit MenuBars(Backend& backend) : backend_(backend) {}

  // The application's own menu bar, also while a page's menu stands in for it.
  const std::optional<Menu>& app_menu() const { return app_menu_; }
  // What stands in the application menu bar's place now.
  const std::optional<Menu>& shown_app_menu() const { return page_app_menu_ ? page_app_menu_ : app_menu_; }
  bool has_own_menu(std::string_view window) const { return window_menus_.contains(window); }
  // What one window shows: its own menu, else the application's.
  std::optional<Menu> shown_in(std::string_view window) const;

  // Installs and shows the application's menu bar; a page's menu standing in for it goes.
  Status set_app_menu(const Menu& menu);
  // A page's menu (one it made) shown in the application menu bar's place until restore_app_menu,
  // the application installing its menu again, or the page's document going away.
  Status show_page_app_menu(const Menu& menu);
  // Shows the application's own menu bar again if a page's stands in for it.
  Status restore_app_menu();
  // A page's menu as one window's menu bar; none gives the window the application's back.
  Status set_window_menu(std::string_view window, std::optional<Menu> menu);
  Status popup(const Menu& menu, std::string_view window, std::optional<PixelPoint> at);

  // The first entry with this id in the menu bar shown now, then the application's own.
  std::optional<MenuItem> find(std::string_view id) const;
  // A page went away: its context menu closes and the menus it made are taken down from wherever
  // they were shown.
  void page_gone(std::string_view webview_label);

 private:
  Backend& backend_;
  std::optional<Menu> app_menu_;
  std::optional<Menu> page_app_menu_;
  std::map<std::string, Menu, std::less<>> window_menus_;
};

}  // namespace zuvo::runtime
