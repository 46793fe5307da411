/*
 * Runs the menu's check on the task pool, building its environment there.
 */
#include "main/menu_update_check.hpp"

#include "main/update_flows.hpp"

namespace zuvo::app {

void start_menu_update_check(App& app) {
  app.spawn([](const runtime::AsyncApp& async) { run_menu_check_flow(async, app_update_env(async)); });
}

}  // namespace zuvo::app
