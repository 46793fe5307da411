/*
 * Builds the tray menu from a fixed table plus the content that varies: the active brand's label,
 * the brand list and the login check mark. Start-up and refresh both go through make_tray_menu and
 * differ only in content and creation order. Entries are created into slots numbered like the
 * table, so the order of creation never changes the order shown.
 */
#include "app_menus/tray_menu.hpp"

#include <array>
#include <optional>

#include "app_menus/brand_entries.hpp"
#include "app_menus/ids.hpp"
#include "app_menus/menus.hpp"
#include "base/text.hpp"

namespace zuvo::app_menus {
namespace {

using runtime::MenuItem;
using runtime::Menus;

// LaunchAtLogin and ActiveBrand are kinds of their own because their check mark and label come
// from TrayMenuContent, not from the table.
enum class Kind { Item, LaunchAtLogin, ActiveBrand, Separator };

struct Entry {
  Kind kind;
  std::string_view id;
  std::string_view label;
};

// No entry has a shortcut. "Quit Zuvo" is a plain item: the application quits, not the system.
constexpr std::array kTray{
    Entry{Kind::Item, ids::kTrayOpenZuvo, "Open Zuvo"},
    Entry{Kind::Item, ids::kTrayShowCompanion, "Show Companion"},
    Entry{Kind::Separator, {}, {}},
    Entry{Kind::ActiveBrand, ids::kTrayActiveBrand, {}},  // label from the content
    Entry{Kind::Separator, {}, {}},
    Entry{Kind::LaunchAtLogin, ids::kTrayLaunchAtLogin, "Launch at Login"},
    Entry{Kind::Item, ids::kTraySettings, "Settings\u2026"},
    Entry{Kind::Item, ids::kTrayCheckUpdates, "Check for Updates\u2026"},
    Entry{Kind::Separator, {}, {}},
    Entry{Kind::Item, ids::kTrayViewProfile, "View Profile\u2026"},
    Entry{Kind::Item, ids::kTraySignOut, "Sign Out"},
    Entry{Kind::Separator, {}, {}},
    Entry{Kind::Item, ids::kTrayQuit, "Quit Zuvo"},
};

// Makes the submenu first, then all its brand entries, and appends them last. With no brands it
// stays an empty submenu that still shows its label.
Result<MenuItem> active_brand_submenu(const Menus& menus, const TrayMenuContent& c) {
  auto sub = menus.submenu(std::string(ids::kTrayActiveBrand), c.active_brand_label, true, {});
  if (!sub) return sub;
  auto entries = make_brand_entries(menus, ids::kTrayBrandPrefix, c.brands, c.active_brand_id);
  if (!entries) return fail(entries.error());
  if (auto st = append_all(*sub, *entries); !st) return fail(st.error());
  return sub;
}

Result<MenuItem> make(const Menus& menus, const Entry& e, const TrayMenuContent& c) {
  switch (e.kind) {
    case Kind::Item: return menus.item(std::string(e.id), std::string(e.label), true);
    case Kind::LaunchAtLogin: return menus.check_item(std::string(e.id), std::string(e.label), true, c.launch_at_login);
    case Kind::ActiveBrand: return active_brand_submenu(menus, c);
    case Kind::Separator: return menus.separator();
  }
  return fail("unknown menu entry kind");
}

}  // namespace

std::string active_brand_label(std::string_view name) {
  return fill(kActiveBrandLabel, {name.empty() ? kActiveBrandNone : name});
}

Result<runtime::Menu> make_tray_menu(runtime::App& app, const TrayMenuContent& content) {
  const Menus menus = app.menus();
  // One slot per table row, empty until created, so that rows can be filled out of order.
  std::array<std::optional<MenuItem>, kTray.size()> made;
  auto create = [&](std::size_t i) -> Status {
    auto entry = make(menus, kTray[i], content);
    if (!entry) return fail(entry.error());
    made[i] = std::move(*entry);
    return {};
  };
  // With SeparatorsLast the first pass creates rows 0, 1, 3, 5, 6, 7, 9, 10 and 12, and the second
  // creates the separators at 2, 4, 8 and 11. Otherwise the first pass creates all thirteen.
  const bool separators_last = content.order == CreationOrder::SeparatorsLast;
  for (std::size_t i = 0; i < kTray.size(); ++i)
    if (!separators_last || kTray[i].kind != Kind::Separator)
      if (auto st = create(i); !st) return fail(st.error());
  if (separators_last)
    for (std::size_t i = 0; i < kTray.size(); ++i)
      if (kTray[i].kind == Kind::Separator)
        if (auto st = create(i); !st) return fail(st.error());
  std::vector<MenuItem> children;
  children.reserve(made.size());
  // Every slot is filled by now, since any failed creation has already returned, so the
  // dereference is valid.
  for (auto& entry : made) children.push_back(std::move(*entry));
  return menus.menu(std::move(children));
}

// Only the label is given; the defaults supply no brands, an unchecked Launch at Login and
// creation in table order.
Result<Menu> build_tray_menu(App& app) {
  return make_tray_menu(app, {.active_brand_label = fill(kActiveBrandLabel, {kActiveBrandLoading})});
}

}  // namespace zuvo::app_menus
