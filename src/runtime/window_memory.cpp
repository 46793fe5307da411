/*
 * Turns remembered window rectangles into JSON and back, and fits a saved one to the monitors
 * present now. Loading goes through parse_window_state(), which drops a bad entry and keeps the
 * rest, so place_remembered() gets positive sizes and bounded coordinates from a file. Placement
 * picks a monitor first, then the size, then the position, because the position depends on the
 * final size.
 */
#include "runtime/window_memory.hpp"

#include <algorithm>
#include <cstdint>

#include "base/json.hpp"
#include "base/small_file.hpp"
#include "runtime/state_file.hpp"

namespace zuvo::runtime {
namespace {

constexpr const char* kFileName = "window-state.json";
// Coordinates beyond this are no screen's; they would only overflow the arithmetic below.
constexpr std::int64_t kCoordinateLimit = 1 << 20;

// Accepts whole numbers from -1048576 to 1048576; 10.0 is a float to the parser and is refused.
// Without the unsigned check 18446744073709551615 would read as -1 and pass.
std::optional<int> coordinate(const Json& object, const char* name) {
  const auto it = object.find(name);
  if (it == object.end() || !it->is_number_integer()) return std::nullopt;
  // An unsigned one read as signed would wrap around into range.
  if (it->is_number_unsigned() && it->get<std::uint64_t>() > std::uint64_t(kCoordinateLimit)) return std::nullopt;
  const auto v = it->get<std::int64_t>();
  if (v < -kCoordinateLimit || v > kCoordinateLimit) return std::nullopt;
  return int(v);
}

std::optional<RememberedWindow> entry_from(const Json& j) {
  if (!j.is_object()) return std::nullopt;
  const auto x = coordinate(j, "x"), y = coordinate(j, "y"), w = coordinate(j, "width"), h = coordinate(j, "height");
  const auto maximized = j.find("maximized");
  if (!x || !y || !w || !h || *w <= 0 || *h <= 0) return std::nullopt;
  if (maximized == j.end() || !maximized->is_boolean()) return std::nullopt;
  return RememberedWindow{{*x, *y, *w, *h}, maximized->get<bool>()};
}

// The shared area, from the nearer right edge minus the farther left edge: spans 0 to 800 and 600
// to 1600 share 200. Both sides are tested because two negative ones would multiply to a positive
// area.
std::int64_t overlap(const WindowRect& a, const WindowRect& b) {
  const std::int64_t w = std::int64_t(std::min(a.x + a.width, b.x + b.width)) - std::max(a.x, b.x);
  const std::int64_t h = std::int64_t(std::min(a.y + a.height, b.y + b.height)) - std::max(a.y, b.y);
  return (w > 0 && h > 0) ? w * h : 0;
}

// The later step wins: with 1000 available, a size of 300 and a minimum of 400 give 400, but a
// minimum of 1200 gives 1000. The 1 matters when size and minimum are both zero.
int fit(int size, int minimum, int available) { return std::max(1, std::min(std::max(size, minimum), available)); }

}  // namespace

RememberedWindows parse_window_state(std::string_view text) {
  RememberedWindows out;
  if (text.size() > kWindowStateMaxBytes) return out;
  // With exceptions turned off, bad text comes back as a discarded value, tested next.
  const Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return out;
  const auto windows = j.find("windows");
  if (windows == j.end() || !windows->is_object()) return out;
  for (const auto& [label, entry] : windows->items())
    if (auto remembered = entry_from(entry)) out.emplace(label, *remembered);
  return out;
}

std::string serialize_window_state(const RememberedWindows& windows) {
  Json all = Json::object();
  for (const auto& [label, w] : windows)
    all[label] = {{"x", w.normal.x}, {"y", w.normal.y}, {"width", w.normal.width}, {"height", w.normal.height},
                  {"maximized", w.maximized}};
  return Json{{"windows", all}}.dump(2) + "\n";
}

std::filesystem::path window_state_path(const char* xdg_state_home, const char* home, std::string_view identifier) {
  return state_file_path(xdg_state_home, home, identifier, kFileName);
}

RememberedWindows load_window_state(const std::filesystem::path& file) {
  const auto text = read_small_file(file, kWindowStateMaxBytes);
  if (!text) return {};
  return parse_window_state(*text);
}

std::optional<std::string> save_window_state(const std::filesystem::path& file, const RememberedWindows& windows) {
  return write_state_file(file, serialize_window_state(windows));
}

WindowRect place_remembered(const WindowRect& saved, std::span<const MonitorArea> monitors, MinimumSize minimum) {
  if (monitors.empty()) return saved;
  // Widened before multiplying, since two sides of 1048576 give 2^40, too large for a 32-bit int.
  const std::int64_t area = std::int64_t(saved.width) * saved.height;
  const MonitorArea* best = nullptr;
  std::int64_t best_overlap = 0;
  for (const auto& m : monitors) {
    const auto o = overlap(saved, m.work_area);
    // Strictly greater, so the first monitor listed wins a tie and one without overlap is not
    // chosen.
    if (o > best_overlap) best = &m, best_overlap = o;
  }
  // Doubling the overlap avoids the rounding of a halved area. An 800 by 600 window needs 240000
  // of its 480000 pixels on one monitor.
  const bool mostly_on = best && best_overlap * 2 >= area;
  if (!mostly_on) {
    const auto primary = std::ranges::find_if(monitors, &MonitorArea::primary);
    best = primary != monitors.end() ? &*primary : &monitors.front();
  }
  const WindowRect& wa = best->work_area;
  // This also protects the clamps below: fit() never exceeds a positive work area, so their upper
  // bound is not under the lower one.
  if (wa.width <= 0 || wa.height <= 0) return saved;  // a monitor without room says nothing
  WindowRect out;
  out.width = fit(saved.width, minimum.width, wa.width);
  out.height = fit(saved.height, minimum.height, wa.height);
  if (mostly_on) {
    // On a work area from 0 to 1920, a window 800 wide saved at 1500 moves to 1120.
    out.x = std::clamp(saved.x, wa.x, wa.x + wa.width - out.width);
    out.y = std::clamp(saved.y, wa.y, wa.y + wa.height - out.height);
  } else {
    out.x = wa.x + (wa.width - out.width) / 2;
    out.y = wa.y + (wa.height - out.height) / 2;
  }
  return out;
}

}  // namespace zuvo::runtime
