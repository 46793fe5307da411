// The page's two update commands; the runs themselves are in update_flows.cpp.
#include "main/command_handlers.hpp"
#include "main/update_flows.hpp"

namespace zuvo::app {

Result<Json> cmd_check_for_updates(const AsyncApp& app, const CommandArgs&) {
  return run_check_flow(app, app_update_env(app));
}

Result<Json> cmd_install_update(const AsyncApp& app, const CommandArgs&) {
  return run_install_flow(app, app_update_env(app));
}

}  // namespace zuvo::app
