// libFuzzer target for the accelerator grammar ("CmdOrCtrl+Shift+N") that page menus carry. The
// input is the accelerator text.
// Properties:
// - parse_accelerator never crashes or hangs, and a failure has a text;
// - an accepted accelerator has a key: one printable character, not an upper-case letter, or a
//   key name (F1 to F24 or one of the named keys);
// - written back in a plain form ("Ctrl+Alt+Shift+Super+key"), it parses to the same accelerator;
// - case does not matter: the text upper-cased parses to the same accelerator, or fails with it.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "check.hpp"
#include "runtime/menu/accelerator.hpp"

namespace {

using zuvo::fuzz::check;
using zuvo::runtime::Accelerator;
using zuvo::runtime::parse_accelerator;

// A name that page menus may write for each key name an Accelerator carries.
constexpr std::array<std::pair<std::string_view, std::string_view>, 19> kKeyNames{{
    {"Return", "Enter"}, {"Escape", "Esc"}, {"Tab", "Tab"}, {"space", "Space"}, {"BackSpace", "Backspace"},
    {"Delete", "Delete"}, {"Insert", "Insert"}, {"Home", "Home"}, {"End", "End"}, {"Page_Up", "PageUp"},
    {"Page_Down", "PageDown"}, {"Up", "Up"}, {"Down", "Down"}, {"Left", "Left"}, {"Right", "Right"},
    {"plus", "Plus"}, {"minus", "Minus"}, {"comma", "Comma"}, {"period", "Period"},
}};

bool same(const Accelerator& a, const Accelerator& b) {
  return a.control == b.control && a.alt == b.alt && a.shift == b.shift && a.super == b.super && a.key == b.key;
}

// The key as a page would write it; empty for a key that no name stands for.
std::string key_text(const std::string& key) {
  if (key.size() == 1) return key;
  if (key.size() >= 2 && key[0] == 'F' && std::all_of(key.begin() + 1, key.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    const int n = std::stoi(key.substr(1));
    check(n >= 1 && n <= 24, "function keys are F1 to F24");
    return key;
  }
  if (key == "slash") return "Slash";
  for (const auto& [name, written] : kKeyNames)
    if (key == name) return std::string(written);
  return {};
}

std::string write(const Accelerator& a) {
  std::string out;
  if (a.control) out += "Ctrl+";
  if (a.alt) out += "Alt+";
  if (a.shift) out += "Shift+";
  if (a.super) out += "Super+";
  return out + key_text(a.key);
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = parse_accelerator(text);
  const auto upper_parsed = parse_accelerator(upper(text));
  if (!parsed) {
    check(!parsed.error().empty(), "a failure has a text");
    check(!upper_parsed, "upper case fails alike");
    return 0;
  }
  check(upper_parsed && same(*parsed, *upper_parsed), "upper case parses alike");

  const std::string& key = parsed->key;
  check(!key.empty(), "an accelerator has a key");
  if (key.size() == 1) {
    const auto c = static_cast<unsigned char>(key[0]);
    check(std::isprint(c) && !std::isupper(c), "a one-character key is printable and not upper case");
  }
  const std::string written = key_text(key);
  check(!written.empty(), "the key is a known one");
  const auto again = parse_accelerator(write(*parsed));
  check(again && same(*again, *parsed), "an accelerator written back parses alike");
  return 0;
}
