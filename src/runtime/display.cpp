/*
 * Finds the monitor under a pixel; where areas overlap, the first listed wins.
 */
#include "runtime/display.hpp"

namespace zuvo::runtime {

std::optional<MonitorInfo> monitor_at(const Monitors& monitors, PixelPoint point) {
  for (const auto& m : monitors.all)
    if (m.area.contains(point)) return m;
  return std::nullopt;
}

}  // namespace zuvo::runtime
