#pragma once
// UTF-8 conversions with the WHATWG Encoding Standard's error handling:
// every maximal invalid subsequence becomes one U+FFFD.
#include <string>
#include <string_view>

namespace zuvo::url::detail {

bool is_valid_utf8(std::string_view bytes);
std::u32string utf8_decode(std::string_view bytes);
void utf8_append(std::string& out, char32_t cp);
std::string utf8_encode(std::u32string_view cps);
// Replaces invalid sequences with U+FFFD; returns the input unchanged when it is already valid.
std::string utf8_sanitize(std::string_view bytes);

}  // namespace zuvo::url::detail
