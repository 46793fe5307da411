#include "clipboard/render/canvas_size.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zuvo::clipboard {

std::uint32_t saturating_pixel_count(float value) {
  if (!(value > 0.0f)) return 0;
  // 4294967040 is the largest float below 2^32; the pasteboard's consumers know it as "too big".
  if (value >= 4294967040.0f) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(value);
}

CanvasSize canvas_size_for(float width, float height) {
  const float w = std::max(width, 1.0f);
  const float h = std::max(height, 1.0f);
  const float longer = std::max(w, h);
  const float scale = longer < 512.0f ? 512.0f / longer : 1.0f;
  // std::round takes halves away from zero; the product stays a float.
  const float pixels_w = std::max(std::round(w * scale), 1.0f);
  const float pixels_h = std::max(std::round(h * scale), 1.0f);
  return {scale, saturating_pixel_count(pixels_w), saturating_pixel_count(pixels_h)};
}

}  // namespace zuvo::clipboard
