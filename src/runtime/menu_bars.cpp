#include "runtime/menu_bars.hpp"

#include "runtime/backend.hpp"

namespace zuvo::runtime {

std::optional<Menu> MenuBars::shown_in(std::string_view window) const {
  if (auto it = window_menus_.find(window); it != window_menus_.end()) return it->second;
  return shown_app_menu();
}

Status MenuBars::set_app_menu(const Menu& menu) {
  if (menu.kind() != MenuKind::Menu) return fail("only a menu can be the application menu");
  if (auto st = backend_.draw_menu_bar(std::nullopt, menu); !st) return st;
  app_menu_ = menu;
  page_app_menu_.reset();
  return {};
}

Status MenuBars::show_page_app_menu(const Menu& menu) {
  if (menu.kind() != MenuKind::Menu) return fail("only a menu can be the application menu");
  if (auto st = backend_.draw_menu_bar(std::nullopt, menu); !st) return st;
  page_app_menu_ = menu;
  return {};
}

Status MenuBars::restore_app_menu() {
  if (!page_app_menu_) return {};
  if (app_menu_)
    if (auto st = backend_.draw_menu_bar(std::nullopt, *app_menu_); !st) return st;
  page_app_menu_.reset();
  return {};
}

Status MenuBars::set_window_menu(std::string_view window, std::optional<Menu> menu) {
  if (menu && menu->kind() != MenuKind::Menu) return fail("only a menu can be a window's menu");
  if (auto st = backend_.draw_menu_bar(window, menu); !st) return st;
  if (menu)
    window_menus_.insert_or_assign(std::string(window), std::move(*menu));
  else if (auto it = window_menus_.find(window); it != window_menus_.end())
    window_menus_.erase(it);
  return {};
}

Status MenuBars::popup(const Menu& menu, std::string_view window, std::optional<PixelPoint> at) {
  if (!menu.is_container()) return fail("only a menu or a submenu can pop up");
  return backend_.draw_context_menu(window, ContextMenu{menu, at});
}

std::optional<MenuItem> MenuBars::find(std::string_view id) const {
  std::optional<MenuItem> item;
  if (page_app_menu_) item = page_app_menu_->find(id);
  if (app_menu_ && !item) item = app_menu_->find(id);
  return item;
}

void MenuBars::page_gone(std::string_view webview_label) {
  // Its context menu would answer a page that is no longer there.
  (void)backend_.draw_context_menu(webview_label, std::nullopt);
  auto made_here = [&](const Menu& menu) { return menu.owner() && menu.owner()->webview == webview_label; };
  // Taking a page's menu down cannot be refused by the page; a backend error leaves it drawn until
  // the next change, which is all that can be done.
  if (page_app_menu_ && made_here(*page_app_menu_)) (void)restore_app_menu();
  for (auto it = window_menus_.begin(); it != window_menus_.end();) {
    if (!made_here(it->second)) {
      ++it;
      continue;
    }
    // The window may be the one that went away.
    if (backend_.has_window(it->first)) (void)backend_.draw_menu_bar(it->first, std::nullopt);
    it = window_menus_.erase(it);
  }
}

}  // namespace zuvo::runtime
