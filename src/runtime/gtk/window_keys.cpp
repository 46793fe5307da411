/*
 * Turns a key name and its modifiers into a window action by scanning one constant table. The name
 * is first brought to the table's spelling, then a row must agree on key, Ctrl and Shift; no state
 * is kept between calls.
 */
#include "runtime/gtk/window_keys.hpp"

#include <array>

namespace zuvo::runtime::gtk {
namespace {

enum class Shift { Without, With, Either };

struct Binding {
  std::string_view key;  // letters in lower case
  bool ctrl;
  Shift shift;
  WindowKey action;
};

// No two rows accept the same press, so their order doesn't matter; keep it so, since the scan
// stops at the first match.
constexpr std::array kBindings{
    Binding{"r", true, Shift::Without, WindowKey::Reload},
    Binding{"F5", false, Shift::Without, WindowKey::Reload},
    Binding{"r", true, Shift::With, WindowKey::ReloadFromNetwork},
    Binding{"F5", true, Shift::Without, WindowKey::ReloadFromNetwork},
    Binding{"F5", false, Shift::With, WindowKey::ReloadFromNetwork},
    Binding{"plus", true, Shift::Either, WindowKey::ZoomIn},
    Binding{"equal", true, Shift::Either, WindowKey::ZoomIn},
    Binding{"KP_Add", true, Shift::Either, WindowKey::ZoomIn},
    Binding{"minus", true, Shift::Either, WindowKey::ZoomOut},
    Binding{"KP_Subtract", true, Shift::Either, WindowKey::ZoomOut},
    Binding{"0", true, Shift::Either, WindowKey::ZoomReset},
    Binding{"KP_0", true, Shift::Either, WindowKey::ZoomReset},
    Binding{"f", true, Shift::Without, WindowKey::Find},
    Binding{"g", true, Shift::Without, WindowKey::FindNext},
    Binding{"F3", false, Shift::Without, WindowKey::FindNext},
    Binding{"g", true, Shift::With, WindowKey::FindPrevious},
    Binding{"F3", false, Shift::With, WindowKey::FindPrevious},
    Binding{"Escape", false, Shift::Without, WindowKey::CloseFind},
};

char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

}  // namespace

std::optional<WindowKey> window_key(std::string_view key_name, KeyModifiers modifiers) {
  // No row uses Alt or Super, so such combinations are turned away before the scan.
  if (modifiers.alt || modifiers.super) return std::nullopt;
  // Only a one-letter name is a letter: "F5" must not turn into "f5".
  const char letter[1] = {key_name.size() == 1 ? lower(key_name[0]) : '\0'};
  // The explicit length is needed because the array has no terminator.
  const std::string_view name = key_name.size() == 1 ? std::string_view(letter, 1) : key_name;
  for (const Binding& b : kBindings) {
    // Ctrl must match both ways: a plain "r" does nothing, nor does Ctrl+F3.
    if (b.key != name || b.ctrl != modifiers.ctrl) continue;
    // Ctrl+Shift+F5 finds no row: its Ctrl row wants Shift up.
    if (b.shift == Shift::Either || (b.shift == Shift::With) == modifiers.shift) return b.action;
  }
  return std::nullopt;
}

}  // namespace zuvo::runtime::gtk
