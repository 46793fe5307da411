#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "runtime/result.hpp"

namespace zuvo::runtime {

struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes, straight (not premultiplied) alpha
};

// Decodes a PNG of any colour type to 8-bit RGBA; the error is libpng's description.
Result<RgbaImage> decode_png(std::span<const unsigned char> png);

}  // namespace zuvo::runtime
