/*
 * Moves each pixel's alpha byte from last to first and makes the smaller copies a tray host can
 * choose from.
 */
#include "runtime/gtk/sni_pixmap.hpp"

#include <algorithm>
#include <array>

namespace zuvo::runtime::gtk {
namespace {

// What panels draw tray icons at: 16 and 22 px on most, 24 and 32 px on larger or scaled ones.
constexpr std::array<std::uint32_t, 5> kPanelSides{48, 32, 24, 22, 16};

}  // namespace

SniPixmap sni_pixmap(const RgbaImage& image) {
  SniPixmap out{std::int32_t(image.width), std::int32_t(image.height), {}};
  const std::size_t bytes = std::min<std::size_t>(image.pixels.size(), std::size_t(image.width) * image.height * 4);
  out.argb.resize(bytes);
  // Only whole pixels are converted: R, G, B, A of 10, 20, 30, 255 is written as 255, 10, 20, 30.
  for (std::size_t i = 0; i + 3 < bytes; i += 4) {
    out.argb[i] = image.pixels[i + 3];
    out.argb[i + 1] = image.pixels[i];
    out.argb[i + 2] = image.pixels[i + 1];
    out.argb[i + 3] = image.pixels[i + 2];
  }
  return out;
}

std::vector<SniPixmap> sni_pixmaps(const RgbaImage& image) {
  std::vector<SniPixmap> out;
  if (image.width == 0 || image.height == 0) return out;
  out.push_back(sni_pixmap(image));
  const std::uint32_t side = std::max(image.width, image.height);
  // Strictly below the longer side, so the image's own size is not repeated: 32 by 20 adds 24, 22
  // and 16.
  for (const std::uint32_t s : kPanelSides)
    if (s < side) out.push_back(sni_pixmap(fit_within(image, s)));
  return out;
}

}  // namespace zuvo::runtime::gtk
