#pragma once
// The three update runs the app starts: the page's check, the page's install, and the check that
// "Check for Updates…" starts. Each tells the pages every step through the updater events and
// prints its progress lines. All run on a task-pool thread.
#include <filesystem>
#include <functional>
#include <string_view>

#include "runtime/async_app.hpp"
#include "base/result.hpp"
#include "updater/updater.hpp"

namespace zuvo::app {

using runtime::AsyncApp;

// What a run uses besides the application; tests replace parts of it.
struct UpdateRunEnv {
  std::function<Result<updater::Updater>()> make_updater;
  std::function<void(std::string_view)> out;  // one whole line, "\n" included
  std::function<void(std::string_view)> err;
  updater::InstallOptions install;
  // Starts the updated application; in the app it does not return.
  std::function<void()> restart;
};

// The application's own: the configured updater, the process's standard streams, the runtime's
// restart into the new bundle.
UpdateRunEnv app_update_env(const AsyncApp& app);

Result<Json> run_check_flow(const AsyncApp& app, const UpdateRunEnv& env);
Json run_install_flow(const AsyncApp& app, const UpdateRunEnv& env);
void run_menu_check_flow(const AsyncApp& app, const UpdateRunEnv& env);

}  // namespace zuvo::app
