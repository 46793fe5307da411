#pragma once
// A tray menu as the exported menu of a StatusNotifierItem (com.canonical.dbusmenu) shows it: one
// entry a line with the properties the protocol knows, in depth-first order, each naming its
// parent. The toolkit side only turns the lines into menu items, so what a host sees is decided
// here, display-free, the way the GTK tray menu draws the same model.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/menu/model.hpp"

namespace zuvo::runtime::gtk {

inline constexpr std::size_t kDbusmenuTopLevel = std::size_t(-1);

struct DbusmenuEntry {
  std::size_t parent = kDbusmenuTopLevel;  // index of the submenu entry it is in
  std::optional<MenuItem> item;            // what a click activates; none for a separator
  bool separator = false;
  // With "_" before the access key and "__" for an underscore of the text, as GTK labels are.
  std::string label;
  bool enabled = true;
  bool checkmark = false;  // a check item: drawn with a box that is ticked when `checked`
  bool checked = false;
  bool submenu = false;
  const RgbaImage* icon = nullptr;  // the item's own picture, alive as long as `item`

  // Everything a host reads of the entry, apart from where it stands.
  bool same_look(const DbusmenuEntry& other) const;
};

// The menu's entries, as the GTK tray menu draws them: predefined items in their Linux look (or
// left out), separators only between entries, each level with access keys of its own.
std::vector<DbusmenuEntry> dbusmenu_entries(const Menu& menu, std::string_view product_name);

// Whether two lists hold the same entries in the same places, so the exported items can keep their
// ids and only take new properties.
bool same_shape(const std::vector<DbusmenuEntry>& a, const std::vector<DbusmenuEntry>& b);

}  // namespace zuvo::runtime::gtk
