#pragma once
// A tray icon as a StatusNotifierItem carries it: ARGB32 pixels, each a 32-bit integer in network
// byte order (alpha first), in several sizes so the host can pick the one for its panel without
// scaling a large picture down itself. Display-free.
#include <cstdint>
#include <vector>

#include "runtime/image.hpp"

namespace zuvo::runtime::gtk {

struct SniPixmap {
  std::int32_t width = 0, height = 0;
  std::vector<std::uint8_t> argb;  // width * height * 4 bytes: A, R, G, B per pixel
};

// The image's RGBA pixels (straight alpha, as the item's pixels are) reordered to A, R, G, B.
SniPixmap sni_pixmap(const RgbaImage& image);

// The image at its own size and at each common panel size below it, largest first. Never scaled up:
// a host enlarges a small icon as well as we would.
std::vector<SniPixmap> sni_pixmaps(const RgbaImage& image);

}  // namespace zuvo::runtime::gtk
