#pragma once
#include <webkit2/webkit2.h>

#include <string>

#include "runtime/gtk/owned.gtk.hpp"

namespace zuvo::runtime::gtk {

// A web context whose website data and cookies persist in <user data>/<data_folder>/ (caches in
// <user cache>/<data_folder>/), both owner-only.
Ref<WebKitWebContext> make_web_context(const std::string& data_folder);

}  // namespace zuvo::runtime::gtk
