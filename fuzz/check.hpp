#pragma once
// What the fuzz targets share: a property check that libFuzzer reports as a crash, with the
// property's text on standard error so that the finding says which one broke.
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace zuvo::fuzz {

inline void check(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", property);
  std::abort();
}

inline bool is_ascii_without_nul(std::string_view text) {
  for (const char c : text)
    if (c == '\0' || static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace zuvo::fuzz
