/*
 * Steps and snaps levels over the zoom table, then covers the level's text form and the file it is
 * kept in. Stepping runs from both ends and from levels between steps, parsing gets malformed and
 * out-of-range text, and the last test derives a path and takes one level through saving and
 * loading.
 */
#include "runtime/zoom.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

namespace zuvo::runtime {
namespace {

TEST(Zoom, StepsThroughEveryLevelOfTheTableAndStopsAtItsEnds) {
  std::vector<double> up{kZoomSteps.front()}, down{kZoomSteps.back()};
  // This pushes two values more than the table needs, so both vectors also show that stepping past
  // an end repeats the end value.
  for (std::size_t i = 1; i < kZoomSteps.size() + 2; ++i) {
    up.push_back(zoom_in(up.back()));
    down.push_back(zoom_out(down.back()));
  }
  for (std::size_t i = 0; i < kZoomSteps.size(); ++i) {
    EXPECT_EQ(up[i], kZoomSteps[i]);
    EXPECT_EQ(down[i], kZoomSteps[kZoomSteps.size() - 1 - i]);
  }
  EXPECT_EQ(up.back(), 3.0);
  EXPECT_EQ(down.back(), 0.3);
}

TEST(Zoom, ALevelBetweenStepsGoesToTheNextStepEachWay) {
  // 1.33 lies between 1.25 and 1.5. Snapping it to 1.25 first would make zoom_out land one step
  // too low.
  EXPECT_EQ(zoom_in(1.33), 1.5);
  EXPECT_EQ(zoom_out(1.33), 1.25);
  EXPECT_EQ(zoom_in(1.1000001), 1.25) << "a hair above a step counts as that step";
  EXPECT_EQ(zoom_out(1.0999999), 1.0);
  EXPECT_EQ(snap_zoom(std::numeric_limits<double>::quiet_NaN()), kDefaultZoom);
}

TEST(ZoomState, ReadsBackEveryStep) {
  for (double step : kZoomSteps) EXPECT_EQ(parse_zoom_state(serialize_zoom_state(step)), step) << step;
}

TEST(ZoomState, AnythingButAKnownLevelGivesTheDefault) {
  struct Case {
    const char* name;
    std::string text;
    double expected;
  };
  // Out-of-range levels are not clamped: 3.5 gives 1.0, not 3.0. The "too big" text holds a valid
  // 1.5, so only its size can reject it.
  const std::vector<Case> cases = {
      {"empty", "", 1.0},
      {"not JSON", "{\"zoom\": ", 1.0},
      {"not an object", "[1.5]", 1.0},
      {"no member", "{}", 1.0},
      {"a string", R"({"zoom": "1.5"})", 1.0},
      {"null", R"({"zoom": null})", 1.0},
      {"zero", R"({"zoom": 0})", 1.0},
      {"negative", R"({"zoom": -2})", 1.0},
      {"past the largest step", R"({"zoom": 3.5})", 1.0},
      {"a huge number", R"({"zoom": 1e308})", 1.0},
      {"a huge integer", R"({"zoom": 99999999999999999999})", 1.0},
      {"too big", R"({"zoom": 1.5, "pad": ")" + std::string(kZoomStateMaxBytes, ' ') + "\"}", 1.0},
      {"an integer step", R"({"zoom": 2})", 2.0},
      {"between steps: the nearest", R"({"zoom": 1.3})", 1.25},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_zoom_state(c.text), c.expected) << c.name;
}

TEST(ZoomState, KeptBesideTheWindowStateAndLoadedBack) {
  EXPECT_EQ(zoom_state_path("/s", "/h", "com.zuvo.app"), "/s/com.zuvo.app/zoom.json");
  EXPECT_EQ(zoom_state_path(nullptr, nullptr, "id"), std::filesystem::path());
  const auto root = std::filesystem::temp_directory_path() / ("zuvo-zoom-" + std::to_string(::getpid()));
  // With the folder gone, save_zoom_state has to create the directories itself.
  std::filesystem::remove_all(root);
  const auto file = zoom_state_path(root.c_str(), nullptr, "com.zuvo.app");
  EXPECT_EQ(load_zoom_state(file), kDefaultZoom) << "a missing file";
  EXPECT_EQ(save_zoom_state(file, 1.75), std::nullopt);
  EXPECT_EQ(load_zoom_state(file), 1.75);
  // The temporary stream closes at the end of the statement, so the bytes are on file before the
  // load.
  std::ofstream(file) << std::string(kZoomStateMaxBytes + 1, ' ');
  EXPECT_EQ(load_zoom_state(file), kDefaultZoom) << "an oversized file is not read";
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace zuvo::runtime
