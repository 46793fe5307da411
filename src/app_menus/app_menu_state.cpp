/*
 * Turns the JSON of a pushed state into typed values, or into the message for the first thing
 * wrong with it. Each decoder first insists on an object, then reads one field at a time and
 * returns at the first error, so a half-filled state never reaches the menus. The brand list runs
 * decode_brand_info through the sequence decoder.
 */
#include "app_menus/app_menu_state.hpp"

#include "runtime/decode.hpp"

namespace zuvo::app_menus {

namespace decode = runtime::decode;

Result<BrandInfo> decode_brand_info(const Json& value) {
  if (!value.is_object()) return fail(decode::invalid_type(value, "struct BrandInfo"));
  auto id = decode::field(value, "id", decode::string);
  if (!id) return fail(id.error());
  auto name = decode::field(value, "name", decode::string);
  if (!name) return fail(name.error());
  return BrandInfo{std::move(*id), std::move(*name)};
}

Result<AppMenuState> decode_app_menu_state(const Json& value) {
  if (!value.is_object()) return fail(decode::invalid_type(value, "struct AppMenuState"));
  // Fields are checked in declaration order, so the first broken one is the one reported.
  auto is_admin = decode::field(value, "is_admin", decode::boolean);
  if (!is_admin) return fail(is_admin.error());
  auto active_id = decode::field(value, "active_brand_id", decode::string);
  if (!active_id) return fail(active_id.error());
  auto active_name = decode::field(value, "active_brand_name", decode::string);
  if (!active_name) return fail(active_name.error());
  auto brands = decode::field(value, "brands", [](const Json& v) { return decode::sequence(v, decode_brand_info); });
  if (!brands) return fail(brands.error());
  auto launch = decode::field(value, "launch_at_login", decode::boolean);
  if (!launch) return fail(launch.error());
  // Filled by position, so this order must match the members of AppMenuState. Swapping the two
  // adjacent strings would still compile.
  return AppMenuState{*is_admin, std::move(*active_id), std::move(*active_name), std::move(*brands), *launch};
}

}  // namespace zuvo::app_menus
