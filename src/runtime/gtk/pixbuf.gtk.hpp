#pragma once
// The runtime's RGBA images as GDK pixbufs, for window and tray icons.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "runtime/gtk/owned.gtk.hpp"
#include "runtime/image.hpp"

namespace zuvo::runtime::gtk {

// Nothing for an empty image or one with fewer pixels than its size says.
Ref<GdkPixbuf> pixbuf_from(const RgbaImage& image);

}  // namespace zuvo::runtime::gtk
