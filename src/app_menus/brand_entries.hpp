#pragma once
// Brand entries, as both menus list them: check items "<prefix><brand id>", labelled with the name.
#include <span>
#include <string_view>
#include <vector>

#include "app_menus/app_menu_state.hpp"
#include "runtime/menu/model.hpp"

namespace zuvo::app_menus {

// All entries are made before any is placed, so a failure leaves no half-filled list behind; an
// entry is checked when its brand id equals `active_id` byte for byte.
Result<std::vector<runtime::MenuItem>> make_brand_entries(const runtime::Menus& menus, std::string_view prefix,
                                                          std::span<const BrandInfo> brands,
                                                          std::string_view active_id);

// Appends in order; the first failure stops, keeping what was appended.
Status append_all(const runtime::MenuItem& parent, const std::vector<runtime::MenuItem>& children);

}  // namespace zuvo::app_menus
