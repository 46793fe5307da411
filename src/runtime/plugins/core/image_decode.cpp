/*
 * Turns an image given as bytes or as a path into pixels while keeping the memory it holds within
 * the page's budget. Both ways go through reserve before decode_png, which charges input and
 * pixels together, then free the input and shrink the charge to the pixels. The charge travels
 * with the image in DecodedImage, so the caller decides when to give it up.
 */
#include "runtime/plugins/core/image_decode.hpp"

#include <filesystem>
#include <fstream>
#include <new>

#include "base/text.hpp"

namespace zuvo::runtime::core {
namespace {

std::unexpected<std::string> cannot_read(const std::string& path, const std::string& why) {
  return fail(fill(kCannotReadImage, {path, why}));
}

// What the decode will hold at once: the input and the pixels.
Result<Charge> reserve(std::span<const std::uint8_t> head, std::uint64_t input_bytes,
                       const std::shared_ptr<PageBudget>& budget, const ImageLimits& limits) {
  auto size = png_dimensions(head);
  if (!size) return fail(size.error());
  if (auto st = check_image_size(size->first, size->second, limits); !st) return fail(st.error());
  // Widened to 64 bits before multiplying. A 100×50 image in a 2,000-byte file takes 20,000 +
  // 2,000 = 22,000 bytes.
  return Charge::take(budget, std::uint64_t{size->first} * size->second * 4 + input_bytes);
}

Result<DecodedImage> decode_bytes(std::vector<std::uint8_t> bytes, const std::shared_ptr<PageBudget>& budget,
                                  const ImageLimits& limits) {
  auto charge = reserve(bytes, bytes.size(), budget, limits);
  if (!charge) return fail(charge.error());
  auto image = decode_png(bytes, limits);
  if (!image) return fail(image.error());
  // Swapping with an empty vector gives the memory back, which clear() need not do; the input must
  // be gone before its share of the charge is.
  std::vector<std::uint8_t>().swap(bytes);
  (void)charge->resize(image->pixels.size());  // shrinking cannot fail
  return DecodedImage{std::move(*image), std::move(*charge)};
}

Result<DecodedImage> decode_file(const std::string& path, const std::shared_ptr<PageBudget>& budget,
                                 const ImageLimits& limits) {
  // A null byte would end the path early in the system call, and another file than the one named
  // would be opened.
  if (path.empty() || path.find('\0') != std::string::npos) return cannot_read(path, "not a path");
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return cannot_read(path, ec.message());
  if (size > kMaxImageFileBytes) return cannot_read(path, "larger than " + std::to_string(kMaxImageFileBytes) + " bytes");
  std::ifstream in(path, std::ios::binary);
  if (!in) return cannot_read(path, "cannot open it");
  std::vector<std::uint8_t> data(std::min<std::uintmax_t>(size, kPngHeaderBytes));
  in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
  // The file may have shrunk since it was measured, so only the bytes that arrived are kept.
  data.resize(static_cast<std::size_t>(in.gcount()));
  // The header decides whether the rest is worth reading.
  auto charge = reserve(data, size, budget, limits);
  if (!charge) return fail(charge.error());
  data.resize(static_cast<std::size_t>(size));
  // Reads no further than the size measured above, so a file that grows meanwhile cannot outgrow
  // its charge.
  in.read(reinterpret_cast<char*>(data.data() + kPngHeaderBytes), static_cast<std::streamsize>(size - kPngHeaderBytes));
  data.resize(kPngHeaderBytes + static_cast<std::size_t>(in.gcount()));
  auto image = decode_png(data, limits);
  if (!image) return fail(image.error());
  std::vector<std::uint8_t>().swap(data);
  (void)charge->resize(image->pixels.size());
  return DecodedImage{std::move(*image), std::move(*charge)};
}

}  // namespace

Result<DecodedImage> decode_for_page(ImageSource source, const std::shared_ptr<PageBudget>& budget,
                                     const ImageLimits& limits) {
  // Covers the allocations of both ways, so running out of memory reaches the caller as an
  // ordinary error.
  try {
    if (auto* path = std::get_if<ImagePath>(&source)) return decode_file(path->path, budget, limits);
    return decode_bytes(std::move(std::get<std::vector<std::uint8_t>>(source)), budget, limits);
  } catch (const std::bad_alloc&) {
    return fail(std::string(kNoMemoryToDecode));
  }
}

}  // namespace zuvo::runtime::core
