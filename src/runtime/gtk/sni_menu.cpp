/*
 * Flattens a menu tree into one list for the exported tray menu. shown_children first reduces a
 * level to what it shows, then add_level labels its entries and appends them, going into a submenu
 * right after the submenu's own entry. A File submenu holding Open, followed by Quit, becomes File
 * at 0, Open at 1 with parent 0, and Quit at 2 with the top-level parent. same_shape and same_look
 * compare the results of two such passes.
 */
#include "runtime/gtk/sni_menu.hpp"

#include "runtime/gtk/mnemonics.hpp"
#include "runtime/gtk/predefined_items.hpp"

namespace zuvo::runtime::gtk {
namespace {

struct Shown {
  MenuItem item;
  std::string text;
};

// The entries of one level that a menu shows: predefined items without meaning here are left out
// first, so the separators decided after them only separate something.
std::vector<std::optional<Shown>> shown_children(const MenuItem& parent, std::string_view product_name) {
  std::vector<std::optional<Shown>> out;  // nullopt: a separator
  auto children = parent.items();
  if (!children) return out;
  for (const auto& child : *children) {
    switch (child.kind()) {
      case MenuKind::Separator:
        // A separator goes in only after an entry, which drops leading and repeated ones; one left
        // at the end is popped after the loop. Separator, A, separator, separator, B, separator
        // comes out as A, separator, B.
        if (!out.empty() && out.back()) out.emplace_back();
        break;
      case MenuKind::Predefined: {
        auto look = predefined_look(*child.predefined(), product_name);
        if (look.shown) out.push_back(Shown{child, child.text().empty() ? look.label : child.text()});
        break;
      }
      case MenuKind::Item:
      case MenuKind::Check:
      case MenuKind::Submenu:
        out.push_back(Shown{child, child.text()});
        break;
      case MenuKind::Menu:
        break;
    }
  }
  if (!out.empty() && !out.back()) out.pop_back();
  return out;
}

// Recurses once a level of submenus: the model keeps that within kMaxMenuDepth, and the entries
// within kMaxMenuShown.
void add_level(std::vector<DbusmenuEntry>& out, const MenuItem& parent, std::size_t parent_index,
               std::string_view product_name) {
  const auto shown = shown_children(parent, product_name);
  std::vector<std::string> titles;
  for (const auto& s : shown)
    if (s) titles.push_back(s->text);
  const auto labels = mnemonic_labels(titles);
  // Separators have no label, so this counts apart from the position in shown.
  std::size_t next_label = 0;
  for (const auto& s : shown) {
    DbusmenuEntry e;
    e.parent = parent_index;
    if (!s) {
      e.separator = true;
      out.push_back(std::move(e));
      continue;
    }
    const MenuItem& item = s->item;
    e.item = item;
    e.label = labels[next_label++];
    const MenuKind kind = item.kind();
    e.enabled = kind == MenuKind::Predefined || item.enabled();
    e.checkmark = kind == MenuKind::Check;
    e.checked = e.checkmark && item.checked();
    e.submenu = kind == MenuKind::Submenu;
    e.icon = kind == MenuKind::Item ? item.icon() : nullptr;
    out.push_back(std::move(e));
    // out.size() - 1 is the submenu entry just added, which its children name as parent. item
    // refers into shown, not out, so it stays valid while out grows.
    if (kind == MenuKind::Submenu) add_level(out, item, out.size() - 1, product_name);
  }
}

}  // namespace

bool DbusmenuEntry::same_look(const DbusmenuEntry& o) const {
  return separator == o.separator && label == o.label && enabled == o.enabled && checkmark == o.checkmark &&
         checked == o.checked && submenu == o.submenu && icon == o.icon;
}

std::vector<DbusmenuEntry> dbusmenu_entries(const Menu& menu, std::string_view product_name) {
  std::vector<DbusmenuEntry> out;
  add_level(out, menu, kDbusmenuTopLevel, product_name);
  return out;
}

// Labels, icons and states may differ between lists of the same shape; same_look compares those.
bool same_shape(const std::vector<DbusmenuEntry>& a, const std::vector<DbusmenuEntry>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].parent != b[i].parent || a[i].separator != b[i].separator || a[i].submenu != b[i].submenu ||
        a[i].item != b[i].item)
      return false;
  return true;
}

}  // namespace zuvo::runtime::gtk
