#pragma once
// Bringing a window to the front for a later launch of the application.
#include <gtk/gtk.h>

#include <string>

namespace zuvo::runtime::gtk {

// Shows, raises and focuses `window` on behalf of a launch that came with `startup_id` (empty: none).
void present_for_launch(GtkWindow* window, const std::string& startup_id);

}  // namespace zuvo::runtime::gtk
