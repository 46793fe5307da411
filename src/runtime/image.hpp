#pragma once
// RGBA images and the one PNG decoder. Every decode checks the size the header states before any
// pixel memory is taken, so a small hostile file cannot ask for gigabytes, whoever decodes it.
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.hpp"

namespace zuvo::runtime {

struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes, straight (not premultiplied) alpha
};

struct ImageLimits {
  std::uint32_t max_side = 16384;
  std::uint64_t max_rgba_bytes = 256ull * 1024 * 1024;  // width × height × 4
};

inline constexpr std::string_view kImageEmpty = "the image is empty: width and height must be at least 1";
inline constexpr std::string_view kImageSideTooLong = "the image is {}×{} pixels: a side may be at most {}";
inline constexpr std::string_view kImageTooManyPixels = "the image is {}×{} pixels: at most {} pixels are allowed";
inline constexpr std::string_view kNotPng = "unsupported image format: only PNG images are read";
inline constexpr std::string_view kInvalidPng = "invalid PNG image: {}";
inline constexpr std::string_view kImageNoMemory = "not enough memory for a {}×{} image";

// Refuses an empty image, a side over the limit, or more RGBA bytes than the limit, with no
// arithmetic that can overflow.
Status check_image_size(std::uint64_t width, std::uint64_t height, const ImageLimits& limits = {});

// Bytes a PNG header must have for png_dimensions: the signature and the IHDR chunk.
inline constexpr std::size_t kPngHeaderBytes = 8 + 8 + 13;

// Width and height as the PNG's header states them, from its first kPngHeaderBytes; nothing is
// decoded.
Result<std::pair<std::uint32_t, std::uint32_t>> png_dimensions(std::span<const std::uint8_t> head);

// A PNG of any colour type and bit depth, to 8-bit RGBA, within `limits`.
Result<RgbaImage> decode_png(std::span<const std::uint8_t> png, const ImageLimits& limits = {});

// The image scaled down (aspect kept) to fit a side × side square; as it is when it fits. Each
// pixel averages at most 8 × 8 samples of the area it covers, so the work depends on the result
// only, not on how large the image is.
RgbaImage fit_within(const RgbaImage& image, std::uint32_t side);

}  // namespace zuvo::runtime
