/*
 * Draws a menu model as GTK menu items and reports the user's choices back through one callback. A
 * render empties the shell, walks the model depth first and records each drawn entry with its
 * widget; a sync then walks those records and copies enabled state, text and check marks without
 * rebuilding. Separators are drawn but not recorded. The set of drawn identities is filled along
 * the way, so a caller can tell which model changes reach this view.
 */
#include "runtime/gtk/menu_view.gtk.hpp"

#include "runtime/menu/accelerator.hpp"
#include "runtime/contain.hpp"
#include "runtime/gtk/mnemonics.hpp"
#include "runtime/gtk/pixbuf.gtk.hpp"
#include "runtime/gtk/predefined_items.hpp"

namespace zuvo::runtime::gtk {
namespace {

// What one widget's handler needs: its own copy of the entry, and a plain pointer to the view. The
// pointer is why the view's destructor destroys the widgets.
struct Activation {
  MenuView* view;
  MenuItem item;
};

constexpr int kIconSize = 16;  // logical pixels, the size GTK's own menu icons have

// A plain item with its picture before the text; GtkImageMenuItem is deprecated, a box is not.
GtkWidget* icon_item(const std::string& text, const RgbaImage& icon) {
  GtkWidget* widget = gtk_menu_item_new();
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  // A picture that cannot be converted or scaled is left out, and the item still shows its text.
  if (const auto full = pixbuf_from(icon)) {
    const Ref<GdkPixbuf> small(gdk_pixbuf_scale_simple(full.get(), kIconSize, kIconSize, GDK_INTERP_BILINEAR));
    if (small) gtk_box_pack_start(GTK_BOX(box), gtk_image_new_from_pixbuf(small.get()), FALSE, FALSE, 0);
  }
  GtkWidget* label = gtk_label_new(text.c_str());
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  gtk_box_pack_start(GTK_BOX(box), label, TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(widget), box);
  return widget;
}

}  // namespace

// The shell is kept alive by a reference of the view's own, but accel is a plain pointer: the
// group has to outlive every render that uses it.
MenuView::MenuView(GtkMenuShell* shell, GtkAccelGroup* accel, std::string product_name, Activate on_activate)
    : shell_(Ref<GtkMenuShell>::share(shell)), accel_(accel), product_name_(std::move(product_name)),
      activate_(std::move(on_activate)) {}

MenuView::~MenuView() { clear(); }

void MenuView::clear() {
  bound_.clear();
  shown_.clear();
  root_.reset();
  // GTK returns a new list here, so destroying a child does not disturb the walk.
  const Owned<GList> children(gtk_container_get_children(GTK_CONTAINER(shell_.get())));
  for (GList* c = children.get(); c; c = c->next) gtk_widget_destroy(GTK_WIDGET(c->data));
}

void MenuView::render(const Menu& menu) {
  clear();
  root_ = menu;
  shown_.insert(menu.identity());
  std::optional<std::vector<std::string>> labels;
  if (GTK_IS_MENU_BAR(shell_.get())) {
    std::vector<std::string> titles;
    // One title per child, whatever its kind, so that a label's position matches the child's
    // position in render_children.
    if (auto children = menu.items())
      for (const auto& child : *children) titles.push_back(child.text());
    labels = mnemonic_labels(titles);
  }
  render_children(shell_.get(), menu, labels ? &*labels : nullptr);
  gtk_widget_show_all(GTK_WIDGET(shell_.get()));
}

// Recurses through render_entry once a level of submenus: the model keeps that within kMaxMenuDepth.
void MenuView::render_children(GtkMenuShell* shell, const MenuItem& parent, const std::vector<std::string>* labels) {
  auto children = parent.items();
  if (!children) return;
  // Hidden predefined items can leave separators next to each other; draw only the ones that
  // separate something.
  GtkWidget* trailing_separator = nullptr;
  // With a hidden item, separator, A, separator, separator, B, separator, what remains is A,
  // separator, B: the first has nothing above it, the fourth entry's twin is skipped, and the last
  // is destroyed after the loop.
  bool at_start = true;
  std::size_t index = 0;
  for (const auto& child : *children) {
    const std::string* label = labels && index < labels->size() ? &(*labels)[index] : nullptr;
    // Counted before any child is skipped, or later titles would get their neighbour's label.
    ++index;
    if (child.kind() == MenuKind::Separator) {
      if (at_start || trailing_separator) continue;
      trailing_separator = gtk_separator_menu_item_new();
      gtk_menu_shell_append(shell, trailing_separator);
      continue;
    }
    GtkWidget* widget = render_entry(child, child.kind() == MenuKind::Submenu ? label : nullptr);
    if (!widget) continue;
    gtk_menu_shell_append(shell, widget);
    trailing_separator = nullptr;
    at_start = false;
  }
  if (trailing_separator) gtk_widget_destroy(trailing_separator);
}

// Returns null for an entry that is not drawn; such an entry is neither recorded in bound_ nor in
// shown_. The new widget has no parent yet, and the caller appends it.
GtkWidget* MenuView::render_entry(const MenuItem& item, const std::string* mnemonic_label) {
  GtkWidget* widget = nullptr;
  std::optional<std::string> accelerator = item.accelerator();
  switch (item.kind()) {
    case MenuKind::Item:
      widget = item.icon() ? icon_item(item.text(), *item.icon()) : gtk_menu_item_new_with_label(item.text().c_str());
      break;
    case MenuKind::Check:
      widget = gtk_check_menu_item_new_with_label(item.text().c_str());
      syncing_ = true;
      gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget), item.checked());
      syncing_ = false;
      break;
    case MenuKind::Predefined: {
      auto look = predefined_look(*item.predefined(), product_name_);
      if (!look.shown) return nullptr;
      widget = gtk_menu_item_new_with_label(item.text().empty() ? look.label.c_str() : item.text().c_str());
      // The entry's own shortcut wins over the predefined one, as its own text does above.
      if (!accelerator) accelerator = look.accelerator;
      break;
    }
    case MenuKind::Submenu: {
      widget = mnemonic_label ? gtk_menu_item_new_with_mnemonic(mnemonic_label->c_str())
                              : gtk_menu_item_new_with_label(item.text().c_str());
      GtkWidget* submenu = gtk_menu_new();
      if (accel_) gtk_menu_set_accel_group(GTK_MENU(submenu), accel_);
      // Without labels, so nested submenus get no mnemonics. The children are recorded before the
      // submenu's own entry.
      render_children(GTK_MENU_SHELL(submenu), item);
      gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), submenu);
      break;
    }
    case MenuKind::Menu:
    case MenuKind::Separator:
      return nullptr;
  }
  // Predefined items keep GTK's default sensitivity here, and sync_one passes over them too.
  if (item.kind() != MenuKind::Predefined) gtk_widget_set_sensitive(widget, item.enabled());
  if (item.kind() != MenuKind::Submenu)
    connect_owning(widget, "activate", G_CALLBACK(on_activate), Activation{this, item});
  if (accelerator) add_accelerator(widget, *accelerator);
  // The model's text is stored, not the drawn label: "File" drawn as "_File" is kept as "File", so
  // the next sync does not take it for a new title and strip the mnemonic.
  bound_.push_back({item, Ref<GtkWidget>::share(widget), item.text()});
  shown_.insert(item.identity());
  return widget;
}

void MenuView::add_accelerator(GtkWidget* widget, const std::string& text) {
  if (!accel_) return;
  auto parsed = parse_accelerator(text);
  if (!parsed) return;  // an item with a shortcut we cannot express still works from the menu
  // A single character goes through its code point, since GDK names punctuation in words ("comma"
  // for ","); longer keys are looked up by name.
  guint key = parsed->key.size() == 1 ? gdk_unicode_to_keyval(static_cast<unsigned char>(parsed->key[0]))
                                      : gdk_keyval_from_name(parsed->key.c_str());
  if (key == GDK_KEY_VoidSymbol || key == 0) return;
  unsigned mods = 0;
  if (parsed->control) mods |= GDK_CONTROL_MASK;
  if (parsed->alt) mods |= GDK_MOD1_MASK;
  if (parsed->shift) mods |= GDK_SHIFT_MASK;
  if (parsed->super) mods |= GDK_SUPER_MASK;
  // The shortcut emits the same signal as a click, so both end in on_activate.
  gtk_widget_add_accelerator(widget, "activate", accel_, key, GdkModifierType(mods), GTK_ACCEL_VISIBLE);
}

void MenuView::sync() {
  for (auto& b : bound_) sync_one(b);
}

void MenuView::sync_one(Bound& b) {
  GtkWidget* w = b.widget.get();
  const MenuItem& item = b.item;
  if (item.kind() == MenuKind::Predefined) return;
  if (gtk_widget_get_sensitive(w) != item.enabled()) gtk_widget_set_sensitive(w, item.enabled());
  // An icon item's text is a label in a box: a new text draws the item again (menus.gtk.cpp).
  if (item.text() != b.drawn_text && !item.icon()) {
    // A retitled entry loses its mnemonic until the next full render: the old letter may not fit.
    gtk_menu_item_set_use_underline(GTK_MENU_ITEM(w), FALSE);
    gtk_menu_item_set_label(GTK_MENU_ITEM(w), item.text().c_str());
    b.drawn_text = item.text();
  }
  // Compared with the widget rather than a remembered value, because GTK flips the mark itself on
  // a click, whether or not the model follows.
  if (item.kind() == MenuKind::Check &&
      static_cast<bool>(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(w))) != item.checked()) {
    syncing_ = true;
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(w), item.checked());
    syncing_ = false;
  }
}

void MenuView::on_activate(GtkMenuItem*, gpointer data) {
  auto* a = static_cast<Activation*>(data);
  if (a->view->syncing_) return;
  contain("a menu choice", [&] { a->view->activate_(a->item); });
}

}  // namespace zuvo::runtime::gtk
