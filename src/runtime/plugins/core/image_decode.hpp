#pragma once
// Images from untrusted bytes: the size is checked from the header, before any pixel memory is
// taken, so a small hostile file cannot ask for gigabytes.
#include <cstdint>
#include <span>

#include "runtime/image.hpp"
#include "runtime/result.hpp"

namespace zuvo::runtime::core {

struct ImageLimits {
  std::uint32_t max_side = 16384;
  std::uint64_t max_rgba_bytes = 256ull * 1024 * 1024;  // width × height × 4
};

// Refuses an empty image, a side over the limit, or more RGBA bytes than the limit, with no
// arithmetic that can overflow.
Status check_image_size(std::uint64_t width, std::uint64_t height, const ImageLimits& limits = {});

// PNG of any colour type, to 8-bit straight-alpha RGBA.
Result<RgbaImage> decode_image(std::span<const std::uint8_t> bytes, const ImageLimits& limits = {});

}  // namespace zuvo::runtime::core
