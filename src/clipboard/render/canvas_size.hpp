#pragma once
// Pixel size of the PNG canvas for a document size, in single precision as the pasteboard's
// consumers have always received it.
#include <cstdint>

namespace zuvo::clipboard {

struct CanvasSize {
  float scale;  // applied to the unclamped drawing
  std::uint32_t width;
  std::uint32_t height;
};

// A float pixel count as an unsigned 32-bit count: negatives and NaN become 0, values of
// 4294967040 or more become 4294967295.
std::uint32_t saturating_pixel_count(float value);

// width and height are the document's size in user units, both greater than zero.
CanvasSize canvas_size_for(float width, float height);

}  // namespace zuvo::clipboard
