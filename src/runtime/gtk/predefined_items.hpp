#pragma once
// How the system's predefined menu items look on Linux. Services, Hide Others and Bring All to
// Front have no meaning on a Linux desktop and are left out of the rendered menu.
#include <optional>
#include <string>
#include <string_view>

#include "runtime/menu/model.hpp"

namespace zuvo::runtime::gtk {

struct PredefinedLook {
  bool shown = true;
  std::string label;
  std::optional<std::string> accelerator;
};

PredefinedLook predefined_look(Predefined which, std::string_view product_name);

}  // namespace zuvo::runtime::gtk
