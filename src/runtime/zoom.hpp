#pragma once
// The page zoom of the app's windows: the steps it moves through, as a browser's, and the one level
// kept for the whole app between runs (a small JSON file beside the window state). Display-free: the
// backend applies the level to its webviews.
#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zuvo::runtime {

inline constexpr std::array kZoomSteps{0.30, 0.50, 0.67, 0.80, 0.90, 1.00, 1.10, 1.25, 1.50, 1.75, 2.00, 2.50, 3.00};
inline constexpr double kDefaultZoom = 1.0;

// The nearest step to `level`; the default for a level that is no number.
double snap_zoom(double level);
// The next step up or down from `level`, held at the ends of the table.
double zoom_in(double level);
double zoom_out(double level);

// The file holds a few bytes; anything bigger is not ours and is not read.
inline constexpr std::size_t kZoomStateMaxBytes = 4 * 1024;

// The level in `text` ({"zoom": 1.25}), snapped to a step; the default when the text is not that
// object, the member is no number or lies outside the table. Never throws.
double parse_zoom_state(std::string_view text);
std::string serialize_zoom_state(double level);

// <state folder>/<identifier>/zoom.json; empty when there is no state folder.
std::filesystem::path zoom_state_path(const char* xdg_state_home, const char* home, std::string_view identifier);

// The default when the file is missing, unreadable, too big or not well-formed.
double load_zoom_state(const std::filesystem::path& file);
// Written whole and atomically; the error is a one-line text.
std::optional<std::string> save_zoom_state(const std::filesystem::path& file, double level);

}  // namespace zuvo::runtime
