#pragma once
#include <webkit2/webkit2.h>

#include "runtime/gtk/notifications.gtk.hpp"

namespace zuvo::runtime::gtk {

// Saves what any webview of `context` downloads into the user's download folder under a name that
// nothing there uses yet; nothing the user has is ever replaced (runtime/downloads/). How each one
// ended is told on the desktop through `notices`, which outlives the context's downloads.
void save_downloads(WebKitWebContext* context, DesktopNotices& notices);

// The right-click menu's "Save Image As…": the image at `image_address`, saved where the user says.
WebKitContextMenuItem* save_image_as_item(WebKitWebView* view, const char* image_address);

// The answer to a load in `view`: when it is the page's own load and the view cannot show it, or
// the server sends it as an attachment, it is offered for download with a save dialog (TRUE);
// otherwise WebKit decides (FALSE).
gboolean offer_download(WebKitWebView* view, WebKitResponsePolicyDecision* decision);

}  // namespace zuvo::runtime::gtk
