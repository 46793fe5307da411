#pragma once
// Accelerator text in the menu model's syntax ("CmdOrCtrl+Shift+N", "CmdOrCtrl+,") taken apart into
// modifiers and one key. Kept free of toolkit types so the parsing can be tested without a display.
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace zuvo::runtime {

struct Accelerator {
  bool control = false;
  bool alt = false;
  bool shift = false;
  bool super = false;
  // Either one printable character (lower-cased letter, digit, punctuation) or a key name
  // ("F5", "Return", "Page_Up", ...: the X keysym names, which each backend maps to its own keys).
  std::string key;
};

Result<Accelerator> parse_accelerator(std::string_view text);

}  // namespace zuvo::runtime
