#include "runtime/tray.hpp"

#include "runtime/runtime.hpp"

namespace zuvo::runtime {

std::optional<Menu> Tray::menu() const { return runtime_->tray_menu(id_); }
Status Tray::set_menu(std::optional<Menu> menu) const { return runtime_->set_tray_menu(id_, std::move(menu)); }

}  // namespace zuvo::runtime
