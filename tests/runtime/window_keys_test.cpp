// Which keys a window answers itself once its page let them pass.
#include "runtime/gtk/window_keys.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace zuvo::runtime::gtk {
namespace {

constexpr KeyModifiers kNone{};
constexpr KeyModifiers kCtrl{.ctrl = true};
constexpr KeyModifiers kShift{.shift = true};
constexpr KeyModifiers kCtrlShift{.ctrl = true, .shift = true};
constexpr KeyModifiers kCtrlAlt{.ctrl = true, .alt = true};
constexpr KeyModifiers kCtrlSuper{.ctrl = true, .super = true};

TEST(WindowKeys, ABrowsersKeysForReloadZoomAndFind) {
  struct Row {
    const char* key;
    KeyModifiers modifiers;
    std::optional<WindowKey> action;
  };
  const std::vector<Row> rows = {
      {"r", kCtrl, WindowKey::Reload},
      {"R", kCtrl, WindowKey::Reload},  // Caps Lock
      {"F5", kNone, WindowKey::Reload},
      {"R", kCtrlShift, WindowKey::ReloadFromNetwork},
      {"F5", kCtrl, WindowKey::ReloadFromNetwork},
      {"F5", kShift, WindowKey::ReloadFromNetwork},
      {"plus", kCtrlShift, WindowKey::ZoomIn},  // "+" above "=" on a US keyboard
      {"plus", kCtrl, WindowKey::ZoomIn},       // a key of its own on a German one
      {"equal", kCtrl, WindowKey::ZoomIn},
      {"KP_Add", kCtrl, WindowKey::ZoomIn},
      {"minus", kCtrl, WindowKey::ZoomOut},
      {"KP_Subtract", kCtrl, WindowKey::ZoomOut},
      {"0", kCtrl, WindowKey::ZoomReset},
      {"0", kCtrlShift, WindowKey::ZoomReset},  // digits are shifted on a French keyboard
      {"KP_0", kCtrl, WindowKey::ZoomReset},
      {"f", kCtrl, WindowKey::Find},
      {"g", kCtrl, WindowKey::FindNext},
      {"F3", kNone, WindowKey::FindNext},
      {"G", kCtrlShift, WindowKey::FindPrevious},
      {"F3", kShift, WindowKey::FindPrevious},
      {"Escape", kNone, WindowKey::CloseFind},
      // Not ours: plain typing, other modifiers, and near misses.
      {"r", kNone, std::nullopt},
      {"f", kNone, std::nullopt},
      {"plus", kNone, std::nullopt},
      {"0", kNone, std::nullopt},
      {"r", kCtrlAlt, std::nullopt},
      {"r", kCtrlSuper, std::nullopt},
      {"F5", kCtrlAlt, std::nullopt},
      {"F", kCtrlShift, std::nullopt},
      {"Escape", kCtrl, std::nullopt},
      {"f5", kNone, std::nullopt},
      {"rr", kCtrl, std::nullopt},
      {"", kCtrl, std::nullopt},
      {"1", kCtrl, std::nullopt},  // the View menu's
      {"n", kCtrl, std::nullopt},  // the File menu's
  };
  for (const Row& row : rows)
    EXPECT_EQ(window_key(row.key, row.modifiers), row.action)
        << row.key << " ctrl=" << row.modifiers.ctrl << " shift=" << row.modifiers.shift;
}

}  // namespace
}  // namespace zuvo::runtime::gtk
