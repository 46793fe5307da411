#pragma once
// The status-bar icon: an image, an optional menu and two handlers, found by id at each use.
#include <functional>
#include <optional>
#include <string>

#include "runtime/tray_look.hpp"

namespace zuvo::runtime {

class TrayRegistry;

struct TrayOptions : TrayLook {
  TrayIconEventHandler on_tray_icon_event;
  MenuEventHandler on_menu_event;  // becomes an application-wide menu listener
};

class Tray {
 public:
  Tray(TrayRegistry& trays, std::string id) : trays_(&trays), id_(std::move(id)) {}
  const std::string& id() const { return id_; }
  std::optional<Menu> menu() const;
  // Replaces the menu; the old one is released unless something else holds it.
  Status set_menu(std::optional<Menu> menu) const;

 private:
  TrayRegistry* trays_;
  std::string id_;
};

}  // namespace zuvo::runtime
