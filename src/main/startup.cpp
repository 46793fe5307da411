#include "main/startup.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>

#include "main/commands.hpp"
#include "main/handlers.hpp"
#include "main/window_actions.hpp"
#include "app_menus/menus.hpp"
#include "runtime/fatal.hpp"
#include "runtime/integration.hpp"
#include "runtime/plugins/deep_link.hpp"
#include "runtime/plugins/launch_at_login.hpp"
#include "runtime/plugins/shell.hpp"
#include "runtime/plugins/store.hpp"
#include "runtime/plugins/updater.hpp"
#include "updater/package/swap_guard.hpp"

namespace zuvo::embedded {
extern const std::span<const unsigned char> kAppJson;
extern const std::span<const unsigned char> kCapabilitiesJson;
extern const std::span<const unsigned char> kWindowIconPng;
extern const std::span<const unsigned char> kTrayIconPng;
}  // namespace zuvo::embedded

namespace zuvo::app {

static std::string_view as_text(std::span<const unsigned char> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

runtime::ContextSources embedded_context() {
  return {as_text(embedded::kAppJson), as_text(embedded::kCapabilitiesJson), embedded::kWindowIconPng};
}

runtime::Builder make_builder() {
  runtime::Builder builder;
  builder.plugin(std::make_unique<runtime::ShellPlugin>())
      .plugin(std::make_unique<runtime::DeepLinkPlugin>())
      .plugin(std::make_unique<runtime::StorePlugin>())
      .plugin(std::make_unique<runtime::UpdaterPlugin>())
      .plugin(std::make_unique<runtime::LaunchAtLoginPlugin>())
      .setup(setup)
      .on_menu_event(handle_app_menu_event)
      .invoke_handler(dispatch);
  return builder;
}

Status setup(App& app) {
  // The Dock icon and the menu bar stay whatever the windows do; a failure here changes nothing
  // the user relies on, so it does not stop start-up.
  (void)app.set_activation_policy(runtime::ActivationPolicy::Regular);

  auto menu_bar = app_menus::build_app_menu(app);
  if (!menu_bar) return fail(menu_bar.error());
  if (auto st = app.set_menu(*menu_bar); !st) return st;

  auto tray_menu = app_menus::build_tray_menu(app);
  if (!tray_menu) return fail(tray_menu.error());

  auto icon = runtime::decode_png(embedded::kTrayIconPng);
  if (!icon) runtime::fatal(std::string(kTrayDecodeFailed) + ": " + icon.error());

  runtime::TrayOptions tray;
  tray.id = kTrayId;
  tray.icon = std::move(*icon);
  tray.icon_as_template = true;
  tray.menu = std::move(*tray_menu);
  tray.show_menu_on_left_click = false;
  tray.on_menu_event = handle_tray_menu_event;
  tray.on_tray_icon_event = handle_tray_icon_event;
  if (auto created = app.create_tray(std::move(tray)); !created) return fail(created.error());

  auto notice = std::make_shared<NoTrayNotice>(app.config().product_name);
  if (auto main = app.window(kMainWindow))
    main->on_window_event([&app, main = *main, notice](runtime::WindowEvent& event) {
      handle_main_window_event(app, main, *notice, event);
    });
  if (auto panel = app.window(kTrayPanel))
    panel->on_window_event([panel = *panel](runtime::WindowEvent& event) { handle_tray_panel_event(panel, event); });
  app.host().integration().on_reopen = [&app] { handle_reopen(app); };

  if (auto* deep_link = app.plugin<runtime::DeepLinkPlugin>())
    deep_link->on_open_url([&app](const Json& urls) { handle_deep_link(app, urls); });
  return {};
}

void run(runtime::Backend& backend) {
  auto context = runtime::build_context_or_exit(embedded_context());
  auto runtime = make_builder().build(std::move(context), backend);
  if (!runtime) runtime::fatal(runtime.error());
  const int status = backend.run(**runtime);
  // Quit, and the session's SIGTERM, end the event loop and come here: an update swapping bundles
  // right now finishes or rolls back first (for at most updater::kSwapHoldBound), so the install
  // location is never left without the application.
  (void)updater::finish_swaps_before_exit();
  std::fflush(stdout);
  std::fflush(stderr);
  // The process ends here, with the runtime still in place: pool tasks may be blocked on a child
  // process or the network, and destroying the runtime would wait for them and hold up the quit.
  std::_Exit(status);
}

}  // namespace zuvo::app
