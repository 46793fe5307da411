#pragma once
// The conversation between the app and a render worker, over the worker's standard input and
// output. Every length is 8 bytes, little-endian.
//   request: length, SVG text
//   answer:  kRendered, length, PNG bytes, length, PDF bytes
//        or  kFailed, length, the failure message
#include <cstdint>
#include <string>
#include <string_view>

namespace zuvo::clipboard::worker_protocol {

inline constexpr char kRendered = 'R';
inline constexpr char kFailed = 'F';
inline constexpr std::size_t kLengthBytes = 8;

inline std::string encode_length(std::uint64_t length) {
  std::string bytes(kLengthBytes, '\0');
  for (std::size_t i = 0; i < kLengthBytes; ++i) bytes[i] = static_cast<char>((length >> (8 * i)) & 0xff);
  return bytes;
}

inline std::uint64_t decode_length(std::string_view bytes) {
  std::uint64_t length = 0;
  for (std::size_t i = 0; i < kLengthBytes && i < bytes.size(); ++i)
    length |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  return length;
}

}  // namespace zuvo::clipboard::worker_protocol
