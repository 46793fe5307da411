#pragma once
// The update check that "Check for Updates…" starts, in either menu.
#include "runtime/app.hpp"

namespace zuvo::app {

using runtime::App;

// Starts one check on the task pool and returns at once; every call starts its own.
void start_menu_update_check(App& app);

}  // namespace zuvo::app
