#pragma once
// Standard base64 (the RFC 4648 section 4 alphabet with "=" padding). Decoding is strict: text
// that another strict decoder would refuse is refused here with the same message, so what the page
// sees does not depend on which side checked first.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace zuvo::codec {

// The whole text must be canonical: no whitespace, no prefix, padding to a multiple of four, and
// the unused low bits of the last symbol zero. The error is one of
//   "Invalid symbol {}, offset {}."       (byte value in decimal, offset from the start)
//   "Invalid input length: {}"
//   "Invalid last symbol {}, offset {}."
//   "Invalid padding"
Result<std::vector<std::uint8_t>> base64_decode(std::string_view text);

// Always padded, so that base64_decode accepts what this produces.
std::string base64_encode(std::span<const std::uint8_t> bytes);
std::string base64_encode(std::string_view bytes);

}  // namespace zuvo::codec
