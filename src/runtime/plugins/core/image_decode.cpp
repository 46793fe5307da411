#include "runtime/plugins/core/image_decode.hpp"

#include <png.h>

#include <cstring>
#include <new>

namespace zuvo::runtime::core {

Status check_image_size(std::uint64_t width, std::uint64_t height, const ImageLimits& limits) {
  if (width == 0 || height == 0) return fail("the image is empty: width and height must be at least 1");
  if (width > limits.max_side || height > limits.max_side)
    return fail("the image is " + std::to_string(width) + "×" + std::to_string(height) + " pixels: a side may be at most " +
                std::to_string(limits.max_side));
  // Both sides are at most 2^32 here, so the product fits; the ×4 is checked by division.
  std::uint64_t pixels = width * height;
  if (pixels > limits.max_rgba_bytes / 4)
    return fail("the image is " + std::to_string(width) + "×" + std::to_string(height) + " pixels: at most " +
                std::to_string(limits.max_rgba_bytes / 4) + " pixels are allowed");
  return {};
}

Result<RgbaImage> decode_image(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
  static constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() < sizeof kPngSignature || std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) != 0)
    return fail("unsupported image format: only PNG images are read");
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  // Reads the header only.
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    std::string message = image.message;
    png_image_free(&image);
    return fail("invalid PNG image: " + message);
  }
  if (auto st = check_image_size(image.width, image.height, limits); !st) {
    png_image_free(&image);
    return fail(st.error());
  }
  image.format = PNG_FORMAT_RGBA;
  RgbaImage out{image.width, image.height, {}};
  try {
    out.pixels.resize(std::size_t{image.width} * image.height * 4);
  } catch (const std::bad_alloc&) {
    png_image_free(&image);
    return fail("not enough memory for a " + std::to_string(image.width) + "×" + std::to_string(image.height) + " image");
  }
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
    std::string message = image.message;
    png_image_free(&image);
    return fail("invalid PNG image: " + message);
  }
  return out;
}

}  // namespace zuvo::runtime::core
