#pragma once
// Images a page asks to be decoded (from its bytes or from a file), on a pool thread and within
// the page's budget: the header is read and the size checked first, then the bytes the decode
// will hold (the input and the pixels) are taken from the budget, and only then is anything
// large read or allocated.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "runtime/image.hpp"
#include "runtime/resources.hpp"
#include "base/result.hpp"

namespace zuvo::runtime::core {

using runtime::check_image_size;
using runtime::ImageLimits;

// Larger files cannot hold an image within the limits that is worth reading.
inline constexpr std::uintmax_t kMaxImageFileBytes = 256ull * 1024 * 1024;
inline constexpr std::string_view kCannotReadImage = "cannot read image file {}: {}";
inline constexpr std::string_view kNoMemoryToDecode = "not enough memory to decode the image";

struct ImagePath {
  std::string path;
};
// The bytes of an image file, or where to read them.
using ImageSource = std::variant<std::vector<std::uint8_t>, ImagePath>;

struct DecodedImage {
  RgbaImage image;
  Charge charge;  // the pixels, taken from the page's budget until the image is held by rid
};

// Any thread; meant for a pool thread.
Result<DecodedImage> decode_for_page(ImageSource source, const std::shared_ptr<PageBudget>& budget,
                                     const ImageLimits& limits = {});

}  // namespace zuvo::runtime::core
