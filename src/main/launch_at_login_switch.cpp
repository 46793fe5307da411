#include "main/launch_at_login_switch.hpp"

#include "main/command_handlers.hpp"
#include "main/events.hpp"
#include "runtime/plugins/launch_at_login.hpp"

namespace zuvo::app {

Result<bool> flip_launch_at_login(App& app) {
  auto* manager = app.plugin<runtime::LaunchAtLoginPlugin>();
  if (!manager) return fail(std::string(kLaunchAtLoginUnavailable));
  auto enabled = manager->is_enabled();
  if (!enabled) return fail(enabled.error());
  if (auto st = *enabled ? manager->disable() : manager->enable(); !st) return fail(st.error());
  return !*enabled;
}

void flip_launch_at_login_from_tray(App& app) {
  auto* manager = app.plugin<runtime::LaunchAtLoginPlugin>();
  if (!manager) return;
  auto enabled = manager->is_enabled();
  if (!enabled) return;
  // The check mark already shows the flip; the page pushes the real state when it has it.
  (void)(*enabled ? manager->disable() : manager->enable());
  (void)app.emit(events::kLaunchAtLoginChanged, !*enabled);
}

// No event and no menu change: the tray's mark follows the page's next state push.
Result<Json> cmd_toggle_launch_at_login(App& app, const CommandArgs&) {
  auto now = flip_launch_at_login(app);
  if (!now) return fail(now.error());
  return Json(*now);
}

}  // namespace zuvo::app
