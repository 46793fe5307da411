#include "runtime/gtk/panel_place.hpp"

#include <algorithm>
#include <cstdint>

namespace zuvo::runtime::gtk {

bool is_tray_panel(const WindowConfig& config) {
  return !config.visible && !config.decorations && config.always_on_top && config.skip_taskbar;
}

EdgeMargins margins_on_monitor(const PixelRect& monitor, PixelSize panel, PixelPoint point) {
  // 64-bit throughout: the point comes from a page or a tray host and may lie anywhere.
  auto along = [](std::int64_t start, std::int64_t length, std::int64_t size, std::int64_t at) {
    const std::int64_t room = std::max<std::int64_t>(0, length - size);
    return int(std::clamp<std::int64_t>(at - start, 0, room));
  };
  return {along(monitor.position.x, monitor.size.width, panel.width, point.x),
          along(monitor.position.y, monitor.size.height, panel.height, point.y)};
}

}  // namespace zuvo::runtime::gtk
