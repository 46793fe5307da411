// libFuzzer target for the menu state a page pushes (update_app_menu_state). The input is JSON
// text, as it arrives in a call's arguments.
// Properties:
// - decode_app_menu_state (and decode_brand_info on the same value) never crash, throw or hang,
//   and a failure has a text;
// - a decoded state, written back as JSON, decodes to the same state;
// - keys it does not know change nothing: the value with one more key decodes alike.
#include <cstdint>
#include <string_view>

#include "check.hpp"
#include "app_menus/app_menu_state.hpp"

namespace {

using zuvo::Json;
using zuvo::fuzz::check;
using zuvo::app_menus::AppMenuState;

Json write(const AppMenuState& state) {
  Json brands = Json::array();
  for (const auto& brand : state.brands) brands.push_back({{"id", brand.id}, {"name", brand.name}});
  return {{"is_admin", state.is_admin},
          {"active_brand_id", state.active_brand_id},
          {"active_brand_name", state.active_brand_name},
          {"brands", brands},
          {"launch_at_login", state.launch_at_login}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Json value = Json::parse(text, nullptr, false);
  if (value.is_discarded()) return 0;

  if (const auto brand = zuvo::app_menus::decode_brand_info(value); !brand)
    check(!brand.error().empty(), "a failure has a text");
  const auto state = zuvo::app_menus::decode_app_menu_state(value);
  if (!state) {
    check(!state.error().empty(), "a failure has a text");
    return 0;
  }
  const auto again = zuvo::app_menus::decode_app_menu_state(write(*state));
  check(again && *again == *state, "a state written back decodes alike");

  Json more = value;
  more["zz-unknown"] = Json::array({1, "x"});
  const auto with_more = zuvo::app_menus::decode_app_menu_state(more);
  check(with_more && *with_more == *state, "unknown keys change nothing");
  return 0;
}
