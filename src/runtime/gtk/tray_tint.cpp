/*
 * Settles the one colour a template tray icon is painted in, then paints it. The colours a host
 * publishes are read by parse_tray_host_colors, and its result ranks first in template_colour;
 * foreground_for_theme supplies a guess from the theme instead. Tinting comes last and works on a
 * copy, so one source image can be painted again when the colour changes.
 */
#include "runtime/gtk/tray_tint.hpp"

#include <algorithm>
#include <cctype>
#include <string>

namespace zuvo::runtime::gtk {
namespace {

constexpr Rgb kFallback{0xd8, 0xd8, 0xd8};
constexpr Rgb kOnLight{0x2e, 0x34, 0x36};

// Indexes `first` to `first` + 2 without a bounds check, so the caller must have checked the
// length.
std::optional<Rgb> colour_at(std::span<const long> c, std::size_t first) {
  for (std::size_t i = first; i < first + 3; ++i)
    if (c[i] < 0 || c[i] > 0xffff) return std::nullopt;
  // The high byte of each 16-bit channel: 0xffff is 0xff, 0x8000 is 0x80.
  return Rgb{std::uint8_t(c[first] >> 8), std::uint8_t(c[first + 1] >> 8), std::uint8_t(c[first + 2] >> 8)};
}

}  // namespace

std::optional<TrayHostColors> parse_tray_host_colors(std::span<const long> cardinals) {
  if (cardinals.size() != 12) return std::nullopt;
  auto fg = colour_at(cardinals, 0), error = colour_at(cardinals, 3), warning = colour_at(cardinals, 6),
       success = colour_at(cardinals, 9);
  if (!fg || !error || !warning || !success) return std::nullopt;
  return TrayHostColors{*fg, *error, *warning, *success};
}

bool theme_is_dark(std::string_view theme_name, bool prefers_dark) {
  std::string lower(theme_name);
  // The parameter is unsigned char because std::tolower is undefined for negative char values.
  std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return prefers_dark || lower.find("dark") != std::string::npos;
}

Rgb foreground_for_theme(std::string_view theme_name, bool prefers_dark) {
  return theme_is_dark(theme_name, prefers_dark) ? kFallback : kOnLight;
}

Rgb template_colour(const std::optional<TrayHostColors>& host, const std::optional<Rgb>& theme_foreground) {
  if (host) return host->foreground;
  if (theme_foreground) return *theme_foreground;
  return kFallback;
}

RgbaImage tinted(const RgbaImage& image, Rgb colour) {
  RgbaImage out = image;
  // Four bytes a pixel: i + 3 is the alpha and stays untouched, and an incomplete pixel at the end
  // is skipped.
  for (std::size_t i = 0; i + 3 < out.pixels.size(); i += 4) {
    out.pixels[i] = colour.r;
    out.pixels[i + 1] = colour.g;
    out.pixels[i + 2] = colour.b;
  }
  return out;
}

}  // namespace zuvo::runtime::gtk
