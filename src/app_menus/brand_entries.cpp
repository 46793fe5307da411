/*
 * Makes the checkable entries for a list of brands and appends them to a submenu as a separate
 * step, which both the menu bar and the tray use.
 */
#include "app_menus/brand_entries.hpp"

namespace zuvo::app_menus {

Result<std::vector<runtime::MenuItem>> make_brand_entries(const runtime::Menus& menus, std::string_view prefix,
                                                          std::span<const BrandInfo> brands,
                                                          std::string_view active_id) {
  std::vector<runtime::MenuItem> entries;
  entries.reserve(brands.size());
  for (const BrandInfo& brand : brands) {
    // With prefix "brand_" and id "42" the entry's id is "brand_42". A brand listed twice yields
    // two entries, both checked if it is active.
    auto entry = menus.check_item(std::string(prefix) + brand.id, brand.name, true, brand.id == active_id);
    if (!entry) return fail(entry.error());
    entries.push_back(std::move(*entry));
  }
  return entries;
}

Status append_all(const runtime::MenuItem& parent, const std::vector<runtime::MenuItem>& children) {
  for (const auto& child : children)
    if (auto st = parent.append(child); !st) return st;
  return {};
}

}  // namespace zuvo::app_menus
