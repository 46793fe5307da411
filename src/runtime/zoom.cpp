/*
 * Moves a zoom level along the fixed table of steps and keeps it in a small JSON file. Levels are
 * snapped both when written and when read, so a loaded level is a table step or the default.
 */
#include "runtime/zoom.hpp"

#include <algorithm>
#include <cmath>

#include "base/json.hpp"
#include "base/small_file.hpp"
#include "runtime/state_file.hpp"

namespace zuvo::runtime {
namespace {

constexpr const char* kFileName = "zoom.json";
// Levels read back from text, or summed up in floating point, land a hair beside a step.
constexpr double kSameStep = 0.005;

}  // namespace

// Infinity is equally far from all steps and would otherwise give the first. On a tie the lower
// step wins: 1.375 becomes 1.25.
double snap_zoom(double level) {
  if (!std::isfinite(level)) return kDefaultZoom;
  return *std::ranges::min_element(kZoomSteps, {}, [level](double step) { return std::fabs(step - level); });
}

double zoom_in(double level) {
  const auto next = std::ranges::find_if(kZoomSteps, [level](double step) { return step > level + kSameStep; });
  return next != kZoomSteps.end() ? *next : kZoomSteps.back();
}

double zoom_out(double level) {
  // Searched from the top down, so the first match is the nearest step below: 1.2 gives 1.10.
  const auto below = std::ranges::find_if(kZoomSteps.rbegin(), kZoomSteps.rend(),
                                          [level](double step) { return step < level - kSameStep; });
  return below != kZoomSteps.rend() ? *below : kZoomSteps.front();
}

double parse_zoom_state(std::string_view text) {
  if (text.size() > kZoomStateMaxBytes) return kDefaultZoom;
  const Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return kDefaultZoom;
  const auto zoom = j.find("zoom");
  if (zoom == j.end() || !zoom->is_number()) return kDefaultZoom;
  const double level = zoom->get<double>();
  // Tested before snapping, or a stored 5 would become 3.00 instead of the default; 3.004 is still
  // within tolerance and snaps to 3.00.
  if (!(level >= kZoomSteps.front() - kSameStep && level <= kZoomSteps.back() + kSameStep)) return kDefaultZoom;
  return snap_zoom(level);
}

std::string serialize_zoom_state(double level) { return Json{{"zoom", snap_zoom(level)}}.dump() + "\n"; }

std::filesystem::path zoom_state_path(const char* xdg_state_home, const char* home, std::string_view identifier) {
  return state_file_path(xdg_state_home, home, identifier, kFileName);
}

double load_zoom_state(const std::filesystem::path& file) {
  const auto text = read_small_file(file, kZoomStateMaxBytes);
  return text ? parse_zoom_state(*text) : kDefaultZoom;
}

std::optional<std::string> save_zoom_state(const std::filesystem::path& file, double level) {
  return write_state_file(file, serialize_zoom_state(level));
}

}  // namespace zuvo::runtime
