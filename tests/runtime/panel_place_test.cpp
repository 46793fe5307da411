// Where the tray panel goes on a compositor that lets it place itself.
#include <gtest/gtest.h>

#include "runtime/gtk/panel_place.hpp"

namespace zuvo::runtime::gtk {
namespace {

TEST(PanelPlace, OnlyAHiddenFramelessKeptAboveWindowOffTheTaskBarIsAPanel) {
  WindowConfig panel;
  panel.visible = false;
  panel.decorations = false;
  panel.always_on_top = true;
  panel.skip_taskbar = true;
  EXPECT_TRUE(is_tray_panel(panel));
  for (auto change : {+[](WindowConfig& c) { c.visible = true; }, +[](WindowConfig& c) { c.decorations = true; },
                      +[](WindowConfig& c) { c.always_on_top = false; }, +[](WindowConfig& c) { c.skip_taskbar = false; }}) {
    WindowConfig other = panel;
    change(other);
    EXPECT_FALSE(is_tray_panel(other));
  }
  EXPECT_FALSE(is_tray_panel(WindowConfig{}));
}

TEST(PanelPlace, MarginsPutThePanelAtThePointAndKeepItOnItsMonitor) {
  const PixelRect second{{1920, 0}, {1280, 800}};
  const PixelSize panel{260, 480};
  const struct {
    PixelPoint point;
    EdgeMargins expected;
  } cases[] = {
      {{2000, 34}, {80, 34}},                  // where asked, relative to the monitor
      {{3150, 34}, {1280 - 260, 34}},          // past the right edge: pulled back whole
      {{1800, -50}, {0, 0}},                   // left of and above the monitor: at its corner
      {{2000, 700}, {80, 800 - 480}},          // past the bottom edge
      {{INT32_MAX, INT32_MIN}, {1020, 0}},     // no overflow at the ends of the range
  };
  for (const auto& c : cases) EXPECT_EQ(margins_on_monitor(second, panel, c.point), c.expected) << c.point.x;
  // Larger than the monitor: the corner stays on it.
  EXPECT_EQ(margins_on_monitor({{0, 0}, {200, 300}}, panel, {150, 150}), (EdgeMargins{0, 0}));
}

}  // namespace
}  // namespace zuvo::runtime::gtk
