/*
 * Copies the pixels into a GBytes that the pixbuf keeps its own reference to, so the pixbuf stays
 * valid after the image is gone.
 */
#include "runtime/gtk/pixbuf.gtk.hpp"

namespace zuvo::runtime::gtk {

Ref<GdkPixbuf> pixbuf_from(const RgbaImage& image) {
  if (image.width == 0 || image.height == 0 || image.pixels.size() < std::size_t(image.width) * image.height * 4)
    return {};
  const Owned<GBytes> bytes(g_bytes_new(image.pixels.data(), image.pixels.size()));
  return Ref<GdkPixbuf>(gdk_pixbuf_new_from_bytes(bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8, int(image.width),
                                                  int(image.height), int(image.width) * 4));
}

}  // namespace zuvo::runtime::gtk
