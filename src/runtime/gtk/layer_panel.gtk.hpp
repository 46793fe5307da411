#pragma once
// The tray panel on Wayland. A Wayland window cannot choose where it goes; a compositor that offers
// wlr-layer-shell (sway, Hyprland, KDE Plasma, most wlroots desktops) lets a layer surface anchor
// itself to a monitor's edges instead, which is how the panel gets near the tray there.
#include <gtk/gtk.h>

#include "runtime/config.hpp"

namespace zuvo::runtime::gtk {

// Makes a tray panel a layer surface when the compositor offers that, before the window is first
// realized: at the top-right corner of its monitor until it is placed. Answers whether it did.
bool make_layer_panel(GtkWindow* window, const WindowConfig& config);

// Puts a layer panel's top-left corner at (x, y), logical pixels on the desktop, on the monitor
// holding that point and kept whole on it. False for any other window: it moves the usual way.
bool place_layer_panel(GtkWindow* window, int x, int y);

}  // namespace zuvo::runtime::gtk
