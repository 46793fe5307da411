#pragma once
// The WHATWG URL Standard's percent-encode sets, percent-encoding and percent-decoding.
// Input is UTF-8, so encoding byte by byte equals "UTF-8 percent-encode" per code point:
// every set contains all bytes above 0x7E.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zuvo::url::detail {

enum class EncodeSet : uint8_t {
  c0_control,
  fragment,
  query,
  special_query,
  path,
  userinfo,
  component,
  form_urlencoded,
};

namespace encode_table {
constexpr std::array<uint8_t, 256> build() {
  std::array<uint8_t, 256> t{};
  const auto mark = [&t](int set, std::string_view chars) {
    for (char c : chars) t[static_cast<uint8_t>(c)] |= static_cast<uint8_t>(1u << set);
  };
  for (int c = 0; c < 256; ++c)
    if (c < 0x20 || c > 0x7E) t[c] = 0xFF;  // in every set
  // Each set extends the previous one.
  const std::string_view extra[] = {
      "",              // c0_control
      " \"<>`",        // fragment (from c0_control)
      " \"#<>",        // query (from c0_control)
      " \"#<>'",       // special_query (from c0_control)
      " \"#<>?^`{}",   // path (query + ...)
      " \"#<>?`{}/:;=@[\\]^|",           // userinfo
      " \"#<>?`{}/:;=@[\\]^|$%&+,",      // component
      " \"#<>?`{}/:;=@[\\]^|$%&+,!'()~", // form_urlencoded
  };
  for (int set = 0; set < 8; ++set) mark(set, extra[set]);
  return t;
}
inline constexpr std::array<uint8_t, 256> table = build();
}  // namespace encode_table

inline bool in_set(EncodeSet set, unsigned char c) {
  return (encode_table::table[c] >> static_cast<int>(set)) & 1u;
}

inline void append_percent_encoded_byte(std::string& out, unsigned char c) {
  static constexpr char hex[] = "0123456789ABCDEF";
  const char buf[3] = {'%', hex[c >> 4], hex[c & 0xF]};
  out.append(buf, 3);
}

inline void append_encoded(std::string& out, std::string_view input, EncodeSet set) {
  size_t run = 0;  // start of the pending run of bytes that need no encoding
  for (size_t i = 0; i < input.size(); ++i) {
    const auto c = static_cast<unsigned char>(input[i]);
    if (!in_set(set, c)) continue;
    out.append(input.data() + run, i - run);
    append_percent_encoded_byte(out, c);
    run = i + 1;
  }
  out.append(input.data() + run, input.size() - run);
}

std::string percent_decode(std::string_view input);

}  // namespace zuvo::url::detail
