/*
 * Applies one pushed state to the live menus. The menu bar is edited in place through entries
 * found by id, whereas the tray menu is built anew and handed to the tray. The bar's edits come
 * before restore_menu, and the tray is reached only once both have succeeded.
 */
#include "app_menus/refresh.hpp"

#include "app_menus/brand_entries.hpp"
#include "app_menus/ids.hpp"
#include "app_menus/tray_menu.hpp"

namespace zuvo::app_menus {
namespace {

using runtime::MenuKind;

// Works on the list items() returned, removing each child from the submenu itself. The old entries
// go before the new ones are made, so an error in between leaves the submenu empty.
Status refill_switch_brand(runtime::App& app, const runtime::MenuItem& submenu, const AppMenuState& state) {
  auto old = submenu.items();
  if (!old) return fail(old.error());
  for (const auto& child : *old)
    if (auto st = submenu.remove(child); !st) return st;
  auto entries = make_brand_entries(app.menus(), ids::kBrandPrefix, state.brands, state.active_brand_id);
  if (!entries) return fail(entries.error());
  return append_all(submenu, *entries);
}

Status update_menu_bar(runtime::App& app, const runtime::Menu& bar, const AppMenuState& state) {
  // An id that is absent or belongs to another kind of entry is passed over without an error.
  if (auto item = bar.find(ids::kNewBrandProfile); item && item->kind() == MenuKind::Item)
    if (auto st = item->set_enabled(state.is_admin); !st) return st;
  if (auto sub = bar.find(ids::kSwitchBrand); sub && sub->kind() == MenuKind::Submenu)
    return refill_switch_brand(app, *sub, state);
  return {};
}

}  // namespace

Status update_menu_state(runtime::App& app, AppMenuState state) {
  // A menu a page made stands in for the menu bar only until the page pushes the next state.
  if (auto bar = app.menu()) {
    if (auto st = update_menu_bar(app, *bar, state); !st) return st;
    if (auto st = app.restore_menu(); !st) return st;
  }

  auto tray = app.tray(kTrayId);
  if (!tray) return {};
  // `brands` and `active_brand_id` are views into `state`, which this function owns by value and
  // which outlives the call.
  auto menu = make_tray_menu(app, {.active_brand_label = active_brand_label(state.active_brand_name),
                                   .brands = state.brands,
                                   .active_brand_id = state.active_brand_id,
                                   .launch_at_login = state.launch_at_login,
                                   .order = CreationOrder::SeparatorsLast});
  if (!menu) return fail(menu.error());
  return tray->set_menu(std::move(*menu));
}

}  // namespace zuvo::app_menus
