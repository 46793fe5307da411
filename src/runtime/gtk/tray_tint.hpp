#pragma once
// The colour a template tray icon is drawn in, chosen without a display: a template image is only
// a shape, and a shape in a fixed colour vanishes on half the panels out there.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "runtime/image.hpp"

namespace zuvo::runtime::gtk {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// What an XEmbed tray host publishes as _NET_SYSTEM_TRAY_COLORS.
struct TrayHostColors {
  Rgb foreground, error, warning, success;
  bool operator==(const TrayHostColors&) const = default;
};

// Reads the property's twelve CARDINALs (16 bits a channel, foreground first). Anything else (a
// short or long list, a value wider than 16 bits) is no colour at all: a host that publishes
// garbage is treated as one that publishes nothing.
std::optional<TrayHostColors> parse_tray_host_colors(std::span<const long> cardinals);

// A guess from the theme's name and the dark-theme preference, for when the theme gives no usable
// foreground: light shapes for dark themes, dark ones otherwise.
Rgb foreground_for_theme(std::string_view theme_name, bool prefers_dark);
// Whether the desktop's theme is a dark one: the dark-theme preference, or a theme named dark.
bool theme_is_dark(std::string_view theme_name, bool prefers_dark);

// The host's own colour wins; then the theme's foreground; then a light grey that reads on the
// dark panels most desktops use.
Rgb template_colour(const std::optional<TrayHostColors>& host, const std::optional<Rgb>& theme_foreground);

// Every pixel in `colour`, each keeping its own alpha.
RgbaImage tinted(const RgbaImage& image, Rgb colour);

}  // namespace zuvo::runtime::gtk
