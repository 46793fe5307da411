#pragma once
// The web permissions pages get, by origin (web_permissions.hpp decides): the service's own
// origin is granted notifications before any page asks, and every request WebKit raises is
// answered at once, without asking the user.
#include <webkit2/webkit2.h>

#include <string>

namespace zuvo::runtime::gtk {

// Every web process of `context` starts knowing that the service origin may show notifications.
void grant_own_notifications(WebKitWebContext* context, const std::string& service_origin);

// Answers the permission requests of the pages in `view`.
void answer_permission_requests(WebKitWebView* view, const std::string& service_origin);

}  // namespace zuvo::runtime::gtk
