#pragma once
// What the page knows and the menus show: administrator flag, brands, active brand, launch at login.
// Each push is applied at once and dropped; the menus are the only record of it.
#include <string>
#include <vector>

#include "base/json.hpp"
#include "base/result.hpp"

namespace zuvo::app_menus {

struct BrandInfo {
  std::string id;
  std::string name;
  bool operator==(const BrandInfo&) const = default;
};

struct AppMenuState {
  bool is_admin = false;
  std::string active_brand_id;
  std::string active_brand_name;  // empty: no active brand
  std::vector<BrandInfo> brands;  // menu order; duplicates kept
  bool launch_at_login = false;
  bool operator==(const AppMenuState&) const = default;
};

// Every key is required and none may be null; other keys are ignored. The error is the decoder's
// wording ("missing field `launch_at_login`", "invalid type: null, expected a string").
Result<BrandInfo> decode_brand_info(const Json& value);
Result<AppMenuState> decode_app_menu_state(const Json& value);

}  // namespace zuvo::app_menus
