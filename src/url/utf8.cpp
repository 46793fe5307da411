/*
 * Converts between UTF-8 bytes and code points, replacing malformed input when decoding. next() is
 * the only decoder: is_valid_utf8() and utf8_decode() both step through the bytes with it, so they
 * agree on what is malformed. utf8_sanitize() validates first and takes the decode and encode
 * round trip only when that fails.
 */
#include "url/utf8.hpp"

#include <cstdint>

namespace zuvo::url::detail {
namespace {

// Decodes one code point at bytes[i]; returns U+FFFD and advances past the maximal
// invalid subsequence when the bytes there are not well-formed.
char32_t next(std::string_view bytes, size_t& i) {
  const auto b = [&](size_t k) { return static_cast<uint8_t>(bytes[k]); };
  // The lead byte is read unchecked, so callers must ensure i < bytes.size().
  const uint8_t lead = b(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  int needed = 0;
  char32_t cp = 0;
  // Bounds for the first continuation byte only. E0 and F0 raise the lower one to reject overlong
  // forms, ED reduces the upper one to keep out surrogates, and F4 does so to stop at U+10FFFF.
  uint8_t lower = 0x80, upper = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 1;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    if (lead == 0xE0) lower = 0xA0;
    if (lead == 0xED) upper = 0x9F;
    needed = 2;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    if (lead == 0xF0) lower = 0x90;
    if (lead == 0xF4) upper = 0x8F;
    needed = 3;
    cp = lead & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  ++i;
  for (int k = 0; k < needed; ++k) {
    // The offending byte is not consumed, so decoding resumes at it: E2 82 41 yields U+FFFD and
    // then "A".
    if (i >= bytes.size() || b(i) < lower || b(i) > upper) return 0xFFFD;
    cp = (cp << 6) | (b(i) & 0x3F);
    lower = 0x80;
    upper = 0xBF;
    ++i;
  }
  return cp;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    if (static_cast<uint8_t>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    const size_t start = i;
    if (next(bytes, i) == 0xFFFD) {
      // A genuine U+FFFD is EF BF BD; anything else that decoded to it was invalid.
      if (i - start != 3 || bytes.substr(start, 3) != "\xEF\xBF\xBD") return false;
    }
  }
  return true;
}

std::u32string utf8_decode(std::string_view bytes) {
  std::u32string out;
  // Each code point uses up at least one byte, so this is enough.
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) out.push_back(next(bytes, i));
  return out;
}

void utf8_append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    // U+20AC, for example, becomes E2 82 AC.
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string utf8_encode(std::u32string_view cps) {
  std::string out;
  out.reserve(cps.size());
  for (char32_t cp : cps) utf8_append(out, cp);
  return out;
}

std::string utf8_sanitize(std::string_view bytes) {
  if (is_valid_utf8(bytes)) return std::string(bytes);
  return utf8_encode(utf8_decode(bytes));
}

}  // namespace zuvo::url::detail
