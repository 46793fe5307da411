// The page pushes what the menus should show.
#include "main/command_handlers.hpp"
#include "app_menus/app_menu_state.hpp"
#include "app_menus/refresh.hpp"

namespace zuvo::app {

Result<Json> cmd_update_app_menu_state(App& app, const CommandArgs& args) {
  auto state = args.get("state", app_menus::decode_app_menu_state);
  if (!state) return fail(state.error());
  if (auto st = app_menus::update_menu_state(app, std::move(*state)); !st) return fail(st.error());
  return Json();
}

}  // namespace zuvo::app
