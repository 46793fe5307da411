#pragma once
// What pages may ask about the desktop and a window: monitors, geometry, states, the theme. All
// positions and sizes are physical pixels, as the window commands speak them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zuvo::runtime {

// A pointer position: physical screen pixels, fractional where the system reports so.
struct PhysicalPosition {
  double x = 0;
  double y = 0;
};

struct PixelPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const PixelPoint&) const = default;
};

struct PixelSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const PixelSize&) const = default;
};

struct PixelRect {
  PixelPoint position;
  PixelSize size;
  bool contains(PixelPoint p) const {
    return p.x >= position.x && p.y >= position.y && std::int64_t(p.x) < std::int64_t(position.x) + size.width &&
           std::int64_t(p.y) < std::int64_t(position.y) + size.height;
  }
  bool operator==(const PixelRect&) const = default;
};

struct MonitorInfo {
  std::optional<std::string> name;  // the model or connector, when the system says
  PixelRect area;
  PixelRect work_area;  // without panels and docks
  double scale_factor = 1;
  bool operator==(const MonitorInfo&) const = default;
};

struct Monitors {
  std::vector<MonitorInfo> all;
  std::optional<std::size_t> primary;  // index into `all`
};

// The monitor holding a point, if any.
std::optional<MonitorInfo> monitor_at(const Monitors& monitors, PixelPoint point);

struct WindowGeometry {
  PixelRect inner;  // the page's area
  PixelRect outer;  // with the frame the window manager draws
  std::optional<std::size_t> monitor;  // index into Monitors::all: the one holding most of the window
};

struct WindowStates {
  bool maximized = false;
  bool minimized = false;
  bool fullscreen = false;
  bool focused = false;
  bool decorated = true;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool enabled = true;
  bool always_on_top = false;
};

enum class Theme { Light, Dark };

}  // namespace zuvo::runtime
