#pragma once
// Message texts are kept in the form the user sees them, with "{}" for each value; GCC 12 has no
// <format>, and the texts need nothing beyond positional substitution.
#include <initializer_list>
#include <string>
#include <string_view>

namespace zuvo {

inline std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string out;
  out.reserve(pattern.size() + 32);
  auto next = values.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{' && i + 1 < pattern.size() && pattern[i + 1] == '}' && next != values.end()) {
      out += *next++;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

}  // namespace zuvo
