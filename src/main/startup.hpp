#pragma once
// Start-up: the plug-ins, the hooks, the built-in context and the setup step.
#include "app_menus/tray_menu.hpp"
#include "runtime/backend.hpp"
#include "runtime/context.hpp"
#include "runtime/runtime.hpp"

namespace zuvo::app {

using runtime::App;

inline constexpr std::string_view kTrayDecodeFailed = "Failed to decode tray icon";
inline constexpr std::string_view kTrayId = app_menus::kTrayId;

// The configuration, permission table and default icon compiled into this binary.
runtime::ContextSources embedded_context();

// The plug-ins in their order (shell, deep-link, store, updater, launch-at-login), then the setup
// step, the menu-event handler and the command dispatcher.
runtime::Builder make_builder();

// Runs once, after the configured windows exist.
Status setup(App& app);

// The whole life of the process: context on its own thread, build, run; ends the process with the
// event loop's exit status.
[[noreturn]] void run(runtime::Backend& backend);

}  // namespace zuvo::app
