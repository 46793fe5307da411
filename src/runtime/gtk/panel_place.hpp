#pragma once
// Where a tray panel goes on a compositor that lets a surface place itself (wlr-layer-shell): the
// decisions, without a display.
#include "runtime/config.hpp"
#include "runtime/display.hpp"

namespace zuvo::runtime::gtk {

// A window shown on demand beside the tray rather than as an application window: hidden at start,
// without a frame, kept above the others and off the task bar.
bool is_tray_panel(const WindowConfig& config);

// Distances from a monitor's left and top edges.
struct EdgeMargins {
  int left = 0;
  int top = 0;
  bool operator==(const EdgeMargins&) const = default;
};

// The margins that put a panel of `panel` size with its top-left corner at `point`, kept whole on
// `monitor` (a panel larger than the monitor keeps its top-left corner on it). One unit throughout.
EdgeMargins margins_on_monitor(const PixelRect& monitor, PixelSize panel, PixelPoint point);

}  // namespace zuvo::runtime::gtk
