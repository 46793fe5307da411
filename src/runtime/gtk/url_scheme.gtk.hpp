#pragma once
// Lists the application in the user's launchers and makes this executable the handler of its URL
// schemes: the desktop entry in $XDG_DATA_HOME/applications and the default-handler association for
// each scheme. Idempotent; nothing is written when everything is in place already.
#include <string>

#include "runtime/gtk/desktop_entry.hpp"
#include "base/result.hpp"

namespace zuvo::runtime::gtk {

// `entry.executable` is filled in with this process's own executable.
Status register_desktop_entry(const std::string& app_id, LauncherEntry entry);

}  // namespace zuvo::runtime::gtk
