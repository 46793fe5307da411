/*
 * Turns PNG data into RGBA pixels and scales images down. decode_png() puts the stated size
 * through png_dimensions() and check_image_size() before libpng starts and before the pixel buffer
 * is allocated. Decoding problems come back as failed results carrying a message.
 */
#include "runtime/image.hpp"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "base/text.hpp"

namespace zuvo::runtime {
namespace {

constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// PNG stores numbers most significant byte first: 00 00 01 00 gives 256. Widening before the shift
// keeps the top byte out of a signed int's sign bit.
std::uint32_t big_endian(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Frees what libpng's simplified reader holds, however the decode ends.
struct PngRead {
  png_image image;
  PngRead() {
    // The zeroed struct lets the destructor call png_image_free() even if reading never began.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
  }
  ~PngRead() { png_image_free(&image); }
  // A copy would free the same libpng state twice.
  PngRead(const PngRead&) = delete;
  PngRead& operator=(const PngRead&) = delete;
};

}  // namespace

// With the default limits 67108864 pixels are allowed, so 8192×8192 just passes, while 16384×16384
// fails although each side is within its limit.
Status check_image_size(std::uint64_t width, std::uint64_t height, const ImageLimits& limits) {
  if (width == 0 || height == 0) return fail(std::string(kImageEmpty));
  const std::string w = std::to_string(width), h = std::to_string(height);
  if (width > limits.max_side || height > limits.max_side)
    return fail(fill(kImageSideTooLong, {w, h, std::to_string(limits.max_side)}));
  // Both sides are at most 2^32 here, so the product fits; the ×4 is checked by division.
  if (width * height > limits.max_rgba_bytes / 4)
    return fail(fill(kImageTooManyPixels, {w, h, std::to_string(limits.max_rgba_bytes / 4)}));
  return {};
}

Result<std::pair<std::uint32_t, std::uint32_t>> png_dimensions(std::span<const std::uint8_t> head) {
  if (head.size() < sizeof kPngSignature || std::memcmp(head.data(), kPngSignature, sizeof kPngSignature) != 0)
    return fail(std::string(kNotPng));
  if (head.size() < kPngHeaderBytes) return fail(fill(kInvalidPng, {"the header is cut short"}));
  // After the 8 signature bytes come the chunk's length at 8 and type at 12; width and height
  // follow at 16 and 20.
  if (std::memcmp(head.data() + 12, "IHDR", 4) != 0 || big_endian(head.data() + 8) != 13)
    return fail(fill(kInvalidPng, {"the first chunk is not the image header"}));
  return std::pair{big_endian(head.data() + 16), big_endian(head.data() + 20)};
}

Result<RgbaImage> decode_png(std::span<const std::uint8_t> png, const ImageLimits& limits) {
  auto size = png_dimensions(png);
  if (!size) return fail(size.error());
  if (auto st = check_image_size(size->first, size->second, limits); !st) return fail(st.error());
  PngRead read;
  // Reads the chunks before the pixel data; libpng bounds what it keeps of them.
  if (!png_image_begin_read_from_memory(&read.image, png.data(), png.size()))
    return fail(fill(kInvalidPng, {read.image.message}));
  // libpng read the same header: checked again all the same, it is what the buffer is sized by.
  if (auto st = check_image_size(read.image.width, read.image.height, limits); !st) return fail(st.error());
  // Must be set between the two read calls: it makes libpng convert to the four bytes per pixel
  // the buffer is sized for.
  read.image.format = PNG_FORMAT_RGBA;
  RgbaImage out{read.image.width, read.image.height, {}};
  try {
    out.pixels.resize(std::size_t{out.width} * out.height * 4);
  } catch (const std::bad_alloc&) {
    // An image within the limits can still be more than the machine can hold, so that becomes an
    // ordinary error.
    return fail(fill(kImageNoMemory, {std::to_string(out.width), std::to_string(out.height)}));
  }
  // A row stride of 0 means tightly packed rows, matching the buffer.
  if (!png_image_finish_read(&read.image, nullptr, out.pixels.data(), 0, nullptr))
    return fail(fill(kInvalidPng, {read.image.message}));
  return out;
}

RgbaImage fit_within(const RgbaImage& image, std::uint32_t side) {
  const std::uint32_t w = image.width, h = image.height;
  // A side of 0 or a pixel buffer too short for its stated size also returns the image unchanged.
  if (side == 0 || (w <= side && h <= side) || image.pixels.size() < std::size_t{w} * h * 4) return image;
  const std::uint32_t longest = std::max(w, h);
  // Rounds to nearest but never below 1. For side 64, 1000×3 becomes 64×1: (3 * 64 + 500) / 1000
  // is 0 and is raised to 1.
  auto scaled = [&](std::uint32_t n) {
    return std::max<std::uint32_t>(1, static_cast<std::uint32_t>((std::uint64_t{n} * side + longest / 2) / longest));
  };
  RgbaImage out{scaled(w), scaled(h), {}};
  out.pixels.resize(std::size_t{out.width} * out.height * 4);
  static constexpr std::uint64_t kSamples = 8;
  // Sample positions across the source span [from, to): at most kSamples, evenly spread.
  auto samples = [](std::uint64_t from, std::uint64_t to, std::vector<std::uint32_t>& at) {
    const std::uint64_t span = std::max<std::uint64_t>(1, to - from), n = std::min(kSamples, span);
    at.clear();
    // Takes the middle of each of n equal parts: a span of 0 to 16 gives 1, 3, 5 and so on to 15.
    for (std::uint64_t i = 0; i < n; ++i) at.push_back(static_cast<std::uint32_t>(from + span * (2 * i + 1) / (2 * n)));
  };
  std::vector<std::uint32_t> xs, ys;
  for (std::uint32_t oy = 0; oy < out.height; ++oy) {
    // Neighbouring output rows share a boundary, so their spans leave no source rows between them.
    samples(std::uint64_t{oy} * h / out.height, std::uint64_t{oy + 1} * h / out.height, ys);
    for (std::uint32_t ox = 0; ox < out.width; ++ox) {
      samples(std::uint64_t{ox} * w / out.width, std::uint64_t{ox + 1} * w / out.width, xs);
      // Colours weighted by alpha: a transparent pixel's colour must not bleed into the edge.
      std::uint64_t sum[4] = {0, 0, 0, 0};
      for (std::uint32_t sy : ys)
        for (std::uint32_t sx : xs) {
          const std::uint8_t* p = &image.pixels[(std::size_t{sy} * w + sx) * 4];
          for (int c = 0; c < 3; ++c) sum[c] += std::uint64_t{p[c]} * p[3];
          sum[3] += p[3];
        }
      std::uint8_t* o = &out.pixels[(std::size_t{oy} * out.width + ox) * 4];
      const std::uint64_t count = xs.size() * ys.size();
      // One opaque red sample and one transparent one give red 255, not a darkened 128, with alpha
      // 128. If all samples are transparent the colour is 0, which avoids dividing by zero.
      for (int c = 0; c < 3; ++c) o[c] = sum[3] ? static_cast<std::uint8_t>((sum[c] + sum[3] / 2) / sum[3]) : 0;
      o[3] = static_cast<std::uint8_t>((sum[3] + count / 2) / count);
    }
  }
  return out;
}

}  // namespace zuvo::runtime
