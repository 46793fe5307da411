/*
 * Reads and changes a tray's menu through trays_, under the tray's own id_.
 */
#include "runtime/tray.hpp"

#include "runtime/tray_registry.hpp"

namespace zuvo::runtime {

std::optional<Menu> Tray::menu() const { return trays_->menu(id_); }
Status Tray::set_menu(std::optional<Menu> menu) const { return trays_->set_menu(id_, std::move(menu)); }

}  // namespace zuvo::runtime
