#pragma once
// The two ways the user flips launch at login: the page's command and the tray's check item.
#include "runtime/app.hpp"

namespace zuvo::app {

using runtime::App;

// Only if the plug-in was left out of start-up.
inline constexpr std::string_view kLaunchAtLoginUnavailable = "launch at login is not available";

// Flips the registration and answers the new state, or the first error's text.
Result<bool> flip_launch_at_login(App& app);

// The tray item: flips the registration and tells the pages the state it asked for, whether or
// not the change worked. A registration that cannot be read stops it silently.
void flip_launch_at_login_from_tray(App& app);

}  // namespace zuvo::app
