/*
 * Turns accelerator text into modifier flags and one key, or an error. parse_accelerator cuts the
 * text at '+', reads each part but the last as a modifier, then tries the last as a single
 * character, a function key and an entry of kNamedKeys, in that order. Letter case does not
 * matter, because parts are lower-cased before they are compared.
 */
#include "runtime/menu/accelerator.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <utility>
#include <vector>

namespace zuvo::runtime {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char above 127 can be.
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Names pages and menu builders use, mapped to the key names an Accelerator carries.
constexpr std::array<std::pair<std::string_view, std::string_view>, 22> kNamedKeys{{
    {"enter", "Return"}, {"return", "Return"}, {"esc", "Escape"}, {"escape", "Escape"},
    {"tab", "Tab"}, {"space", "space"}, {"backspace", "BackSpace"}, {"delete", "Delete"},
    {"insert", "Insert"}, {"home", "Home"}, {"end", "End"}, {"pageup", "Page_Up"},
    {"pagedown", "Page_Down"}, {"up", "Up"}, {"down", "Down"}, {"left", "Left"}, {"right", "Right"},
    {"plus", "plus"}, {"minus", "minus"}, {"comma", "comma"}, {"period", "period"}, {"slash", "slash"},
}};

}  // namespace

Result<Accelerator> parse_accelerator(std::string_view text) {
  // '+' separates parts, but "CmdOrCtrl++" means the plus key: split on '+' that follows a part.
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // In "CmdOrCtrl++" the first '+' (index 9) ends a part and sets start to 10; the second sits
    // at index 10, is not past start, and so stays as the key "+". Spaces are not trimmed: "Ctrl +
    // N" fails on the modifier "Ctrl ".
    if (text[i] == '+' && i > start) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  if (start < text.size()) parts.push_back(text.substr(start));
  if (parts.empty()) return fail("empty accelerator");

  Accelerator out;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    const std::string m = lower(parts[i]);
    if (m == "cmdorctrl" || m == "commandorcontrol" || m == "ctrl" || m == "control") {
      out.control = true;
    } else if (m == "alt" || m == "option" || m == "altgr") {
      out.alt = true;
    } else if (m == "shift") {
      out.shift = true;
    } else if (m == "cmd" || m == "command" || m == "super" || m == "meta") {
      out.super = true;
    } else {
      return fail("unknown modifier `" + std::string(parts[i]) + "` in accelerator `" + std::string(text) + "`");
    }
  }

  const std::string_view key = parts.back();
  if (key.size() == 1) {
    const unsigned char c = static_cast<unsigned char>(key[0]);
    if (!std::isprint(c)) return fail("invalid key in accelerator `" + std::string(text) + "`");
    out.key = std::string(1, static_cast<char>(std::tolower(c)));
    return out;
  }
  const std::string name = lower(key);
  if (name.size() >= 2 && name[0] == 'f') {
    // A number too large for an int is just another key that does not exist.
    int n = 0;
    const char* end = name.data() + name.size();
    const auto [stop, error] = std::from_chars(name.data() + 1, end, n);
    // The digits must run to the end of the name, so "f5x" and "f25" both fall through to the
    // named keys and end as unknown keys.
    if (error == std::errc() && stop == end && n >= 1 && n <= 24) {
      out.key = "F" + std::to_string(n);
      return out;
    }
  }
  for (const auto& [alias, keyname] : kNamedKeys) {
    if (name == alias) {
      out.key = std::string(keyname);
      return out;
    }
  }
  return fail("unknown key `" + std::string(key) + "` in accelerator `" + std::string(text) + "`");
}

}  // namespace zuvo::runtime
