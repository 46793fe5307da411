#pragma once
// The Linux desktop backend: GTK 3 windows with WebKitGTK webviews, a GtkMenuBar, a GtkStatusIcon
// and a single-instance GtkApplication. This header is all that portable code sees of it.
#include <memory>

#include "runtime/backend.hpp"

namespace zuvo::runtime::gtk {

std::unique_ptr<Backend> make_gtk_backend();

}  // namespace zuvo::runtime::gtk
