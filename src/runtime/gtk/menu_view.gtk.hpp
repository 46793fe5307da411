#pragma once
// One rendering of a menu model into a GtkMenuShell (a window's menu bar or a tray menu). It keeps
// the model entries it drew, so later changes to enabled, checked and text can be copied onto the
// widgets without rebuilding them.
#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/gtk/menu_changes.hpp"
#include "runtime/gtk/owned.gtk.hpp"
#include "runtime/menu/model.hpp"

namespace zuvo::runtime::gtk {

class MenuView {
 public:
  using Activate = std::function<void(const MenuItem&)>;
  // `accel` may be null (tray menus have no window to carry shortcuts).
  MenuView(GtkMenuShell* shell, GtkAccelGroup* accel, std::string product_name, Activate on_activate);
  ~MenuView();
  MenuView(const MenuView&) = delete;
  MenuView& operator=(const MenuView&) = delete;

  void render(const Menu& menu);
  void clear();
  void sync();
  // The entries drawn, and the menu they were drawn from.
  const ShownEntries& shown() const { return shown_; }

 private:
  struct Bound {
    MenuItem item;
    Ref<GtkWidget> widget;
    std::string drawn_text;  // the model's text when drawn: a mnemonic label differs from it
  };
  // `labels`, when given, are the drawn labels of the children, in their order.
  void render_children(GtkMenuShell* shell, const MenuItem& parent, const std::vector<std::string>* labels = nullptr);
  GtkWidget* render_entry(const MenuItem& item, const std::string* mnemonic_label = nullptr);
  void add_accelerator(GtkWidget* widget, const std::string& text);
  void sync_one(Bound& bound);
  static void on_activate(GtkMenuItem* widget, gpointer data);

  Ref<GtkMenuShell> shell_;
  GtkAccelGroup* accel_;
  std::string product_name_;
  Activate activate_;
  std::vector<Bound> bound_;
  std::optional<Menu> root_;  // keeps its identity in shown_ valid
  ShownEntries shown_;
  // GTK emits "activate" when a check mark is set from code; those are not the user's choices.
  bool syncing_ = false;
};

}  // namespace zuvo::runtime::gtk
