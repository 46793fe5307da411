#pragma once
// The update check that "Check for Updates…" starts, in either menu.
#include <cstdint>

#include "runtime/app.hpp"

namespace zuvo::app {

using runtime::App;

// Starts one check on the task pool and returns at once; every call starts its own.
void start_menu_update_check(App& app);

// How many menu-started checks have begun running on the pool since the process started.
std::uint64_t menu_update_checks_run();

}  // namespace zuvo::app
