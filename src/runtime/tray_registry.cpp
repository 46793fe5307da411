/*
 * Keeps the look and click handler of the tray icons in one map by id, with the backend going
 * first: an icon is drawn or removed there, and the map follows only on success. A failed call
 * therefore leaves the map as it was. Menu changes go through update(), so they are redrawn like
 * other changes.
 */
#include "runtime/tray_registry.hpp"

#include "runtime/backend.hpp"

namespace zuvo::runtime {
namespace {
std::unexpected<std::string> no_tray(std::string_view id) { return fail("no tray with id " + std::string(id)); }
}  // namespace

// The pointer leads into the map entry: update() overwrites what it shows, and it must not be used
// after remove().
const TrayLook* TrayRegistry::look(std::string_view id) const {
  auto it = trays_.find(id);
  return it == trays_.end() ? nullptr : &it->second.look;
}

Status TrayRegistry::create(TrayLook look, TrayIconEventHandler on_event) {
  if (trays_.contains(look.id)) return fail("a tray with id " + look.id + " exists already");
  if (auto st = backend_.draw_tray(look); !st) return st;
  // The key is copied out first because look is moved from in the next call.
  std::string id = look.id;
  trays_.emplace(std::move(id), Entry{std::move(look), std::move(on_event)});
  return {};
}

Status TrayRegistry::update(std::string_view id, const std::function<void(TrayLook&)>& change) {
  auto it = trays_.find(id);
  if (it == trays_.end()) return no_tray(id);
  TrayLook next = it->second.look;
  change(next);
  if (auto st = backend_.draw_tray(next); !st) return st;
  it->second.look = std::move(next);
  return {};
}

Status TrayRegistry::remove(std::string_view id) {
  auto it = trays_.find(id);
  if (it == trays_.end()) return no_tray(id);
  if (auto st = backend_.remove_tray(id); !st) return st;
  trays_.erase(it);
  return {};
}

std::optional<Menu> TrayRegistry::menu(std::string_view id) const {
  const auto* tray = look(id);
  return tray ? tray->menu : std::nullopt;
}

Status TrayRegistry::set_menu(std::string_view id, std::optional<Menu> menu) {
  return update(id, [&](TrayLook& look) { look.menu = std::move(menu); });
}

std::optional<MenuItem> TrayRegistry::find(std::string_view id) const {
  // Trays are walked in id order, so an entry id used in two menus is answered from the lower tray
  // id.
  for (const auto& [tray_id, tray] : trays_)
    if (tray.look.menu)
      if (auto item = tray.look.menu->find(id)) return item;
  return std::nullopt;
}

void TrayRegistry::icon_event(App& app, const TrayIconEvent& event) {
  auto it = trays_.find(event.id);
  if (it == trays_.end() || !it->second.on_event) return;
  auto handler = it->second.on_event;  // the handler may remove the icon
  handler(app, event);
}

}  // namespace zuvo::runtime
