// The application menu bar and what its predefined items do on Linux. The model is the runtime's;
// this file only draws it and reports activations.
#include "runtime/gtk/backend.gtk.hpp"
#include "runtime/gtk/pixbuf.gtk.hpp"
#include "runtime/runtime.hpp"

namespace zuvo::runtime::gtk {

Status GtkBackend::menu_operation(const MenuOp& op) {
  // Asked before the model changes: the widgets follow once the change is in place.
  menu_changes_.add(op);
  if (menu_changes_.empty() || menu_refresh_scheduled_) return {};
  menu_refresh_scheduled_ = true;
  post_to_main([this] { refresh_menus(); });
  return {};
}

// Only the menus that show a changed entry are touched: drawing a menu anew closes it if it is
// open, and a tray menu the user is in must not close because a page changed another menu.
void GtkBackend::refresh_menus() {
  menu_refresh_scheduled_ = false;
  const MenuChanges changes = std::exchange(menu_changes_, MenuChanges{});
  for (auto& [label, entry] : windows_) {
    const auto menu = runtime_->menu_bars().shown_in(label);
    if (!entry->menu_view || !menu) continue;
    switch (changes.redraw(entry->menu_view->shown())) {
      case Redraw::Render: entry->menu_view->render(*menu); break;
      case Redraw::Sync: entry->menu_view->sync(); break;
      case Redraw::None: break;
    }
  }
  // An open context menu is left as it is drawn: GTK cannot redraw a menu the user is in.
  if (popup_ && changes.redraw(popup_->view->shown()) == Redraw::Sync) popup_->view->sync();
  for (auto& [id, tray] : trays_) {
    if (!tray->menu_view) continue;
    switch (changes.redraw(tray->menu_view->shown())) {
      case Redraw::Render: render_tray_menu(*tray, runtime_->trays().menu(id)); break;
      case Redraw::Sync:
        tray->menu_view->sync();
        if (tray->item) tray->item->show_menu(runtime_->trays().menu(id), runtime_->context().config.product_name);
        break;
      case Redraw::None: break;
    }
  }
}

// Drawn from what is handed over: the core records the change only once it is drawn.
Status GtkBackend::draw_menu_bar(std::optional<std::string_view> window, const std::optional<Menu>& menu) {
  const MenuBars& bars = runtime_->menu_bars();
  if (!window) {
    for (auto& [label, entry] : windows_)
      if (entry->menu_view && menu && !bars.has_own_menu(label)) entry->menu_view->render(*menu);
    return {};
  }
  auto* entry = find_window(*window);
  if (!entry) return fail(window_not_found(*window));
  if (!entry->menu_view) return fail("window " + std::string(*window) + " has no menu bar");
  if (const auto& shown = menu ? menu : bars.shown_app_menu())
    entry->menu_view->render(*shown);
  else
    entry->menu_view->clear();
  return {};
}

Status GtkBackend::draw_context_menu(std::string_view window, const std::optional<ContextMenu>& menu) {
  if (!menu) {
    close_popup_menu(window);
    return {};
  }
  return popup_menu(menu->menu, window, menu->at);
}

void GtkBackend::show_about(GtkWindow* parent) {
  const auto& config = runtime_->context().config;
  std::vector<const char*> authors;
  for (const auto& a : config.package.authors) authors.push_back(a.c_str());
  authors.push_back(nullptr);
  // The installed theme icon at the dialog's size; the built-in picture when there is none.
  Ref<GdkPixbuf> logo(gtk_icon_theme_load_icon(gtk_icon_theme_get_default(), app_id_.c_str(), 128,
                                               GTK_ICON_LOOKUP_FORCE_SIZE, nullptr));
  if (!logo) logo = pixbuf_from(runtime_->context().default_window_icon);
  gtk_show_about_dialog(parent, "program-name", config.product_name.c_str(), "version", config.version.c_str(),
                        "comments", config.package.description.c_str(), "title", ("About " + config.product_name).c_str(),
                        "authors", config.package.authors.empty() ? nullptr : authors.data(), "logo", logo.get(),
                        nullptr);
}

void GtkBackend::menu_item_activated(const MenuItem& item, GtkWindow* window) {
  // Activations run after GTK has finished with the menu: a listener may replace the very menu
  // whose item was chosen.
  post_to_main([this, item, window] {
    if (item.kind() != MenuKind::Predefined) {
      runtime_->menu_activated(item);
      return;
    }
    // The window whose menu bar was used; for a tray menu, the one that has the focus.
    WindowEntry* target = nullptr;
    for (auto& [label, entry] : windows_)
      if (window && entry->window == window) target = entry.get();
    if (!target) target = active_window();
    switch (*item.predefined()) {
      case Predefined::About:
        show_about(target ? target->window : nullptr);
        break;
      case Predefined::Hide:
        for (auto& [label, entry] : windows_) gtk_widget_hide(GTK_WIDGET(entry->window));
        break;
      case Predefined::Quit:
        exit(0);
        break;
      case Predefined::Undo:
      case Predefined::Redo:
      case Predefined::Cut:
      case Predefined::Copy:
      case Predefined::Paste:
      case Predefined::SelectAll: {
        if (!target) break;
        static constexpr std::pair<Predefined, const char*> kEditing[] = {
            {Predefined::Undo, WEBKIT_EDITING_COMMAND_UNDO}, {Predefined::Redo, WEBKIT_EDITING_COMMAND_REDO},
            {Predefined::Cut, WEBKIT_EDITING_COMMAND_CUT},   {Predefined::Copy, WEBKIT_EDITING_COMMAND_COPY},
            {Predefined::Paste, WEBKIT_EDITING_COMMAND_PASTE}, {Predefined::SelectAll, WEBKIT_EDITING_COMMAND_SELECT_ALL},
        };
        for (const auto& [which, command] : kEditing)
          if (which == *item.predefined()) webkit_web_view_execute_editing_command(target->webview->view(), command);
        break;
      }
      case Predefined::CloseWindow:
        if (target) close_window(*target);
        break;
      case Predefined::Minimize:
        if (target) gtk_window_iconify(target->window);
        break;
      case Predefined::Zoom:
        if (!target) break;
        if (gtk_window_is_maximized(target->window))
          gtk_window_unmaximize(target->window);
        else
          gtk_window_maximize(target->window);
        break;
      case Predefined::Services:
      case Predefined::HideOthers:
      case Predefined::BringAllToFront:
        break;
    }
  });
}

}  // namespace zuvo::runtime::gtk
