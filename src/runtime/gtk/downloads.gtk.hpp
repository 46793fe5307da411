#pragma once
#include <webkit2/webkit2.h>

namespace zuvo::runtime::gtk {

// Saves what any webview of `context` downloads into the user's download folder under a name that
// nothing there uses yet; nothing the user has is ever replaced (runtime/downloads/).
void save_downloads(WebKitWebContext* context);

}  // namespace zuvo::runtime::gtk
