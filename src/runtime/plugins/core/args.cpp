/*
 * Range-checked decoding of JSON numbers into unsigned integers. The fixed-width decoders hand
 * their maximum to one shared check, so a value that is too large is refused before it is
 * narrowed.
 */
#include "runtime/plugins/core/args.hpp"

#include "runtime/decode.hpp"

namespace zuvo::runtime::core {

Result<std::uint64_t> unsigned_integer(const Json& v, std::uint64_t max, std::string_view expected) {
  std::uint64_t n = 0;
  if (v.is_number_unsigned()) {
    n = v.get<std::uint64_t>();
  } else if (v.is_number_integer()) {
    // A negative number would wrap around to a huge one.
    if (v.get<std::int64_t>() < 0) return fail(decode::invalid_value(v, expected));
    n = v.get<std::uint64_t>();
  } else {
    // Floats end here too, even whole ones such as 3.0.
    return fail(decode::invalid_type(v, expected));
  }
  // For u8, 255 passes and 256 is refused; the narrowing casts below rely on this.
  if (n > max) return fail(decode::invalid_value(v, expected));
  return n;
}

Result<std::uint64_t> u64(const Json& v) { return unsigned_integer(v, UINT64_MAX, "u64"); }

Result<std::uint32_t> u32(const Json& v) {
  auto n = unsigned_integer(v, UINT32_MAX, "u32");
  if (!n) return fail(n.error());
  return static_cast<std::uint32_t>(*n);
}

Result<std::uint8_t> u8(const Json& v) {
  auto n = unsigned_integer(v, UINT8_MAX, "u8");
  if (!n) return fail(n.error());
  return static_cast<std::uint8_t>(*n);
}

}  // namespace zuvo::runtime::core
