/*
 * Checks how window rectangles are remembered between runs and fitted to the monitors found later.
 * `RememberedWindows` maps a window's name to its rectangle and maximized flag; it travels as JSON
 * text through `serialize_window_state` and `parse_window_state`, and through a file at the place
 * `window_state_path` picks. Reading is forgiving: what is missing, oversized or malformed gives
 * no entry instead of an error. `place_remembered` works apart from the file, on plain values, so
 * the placement cases need no display.
 */
#include "runtime/window_memory.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace zuvo::runtime {
namespace {

const MonitorArea kLaptop{{0, 0, 1280, 800}, true};
// To the right of the laptop, with a 30 px panel along its top.
const MonitorArea kRight{{1280, 30, 1920, 1050}, false};

// A row of the placement table: `saved` goes in, `expected` must come out. Rectangles read x, y,
// width, height in one coordinate space across monitors, and an empty `minimum` leaves the saved
// size alone.
struct PlaceCase {
  const char* name;
  WindowRect saved;
  std::vector<MonitorArea> monitors;
  MinimumSize minimum;
  WindowRect expected;
};

TEST(WindowMemory, PlacesTheRememberedRectangleOnTodaysMonitors) {
  // The size is settled first, then the position. A minimum of 1500 is capped to the work area's
  // 1280. A window mostly visible is clamped: x 600 becomes 1280 - 900 = 380. One mostly hidden is
  // centred: (1280 - 900) / 2 = 190. Across two monitors the larger share decides: 280 px lie on
  // the laptop and 720 on the right, so x becomes 1280. Centring counts from the work area's own
  // corner: 30 + (1050 - 600) / 2 = 255.
  const std::vector<PlaceCase> cases = {
      {"on screen: kept as it was", {100, 50, 900, 600}, {kLaptop}, {}, {100, 50, 900, 600}},
      {"far off screen: centred on the primary", {5000, 4000, 900, 600}, {kLaptop}, {}, {190, 100, 900, 600}},
      {"left of the screen, mostly off: centred", {-800, 100, 900, 600}, {kLaptop}, {}, {190, 100, 900, 600}},
      {"partly off but mostly on: moved in", {600, 300, 900, 600}, {kLaptop}, {}, {380, 200, 900, 600}},
      {"bigger than the work area: shrunk to it", {0, 0, 3000, 2000}, {kLaptop}, {}, {0, 0, 1280, 800}},
      {"bigger and off screen: shrunk and centred", {-9000, -9000, 3000, 700}, {kLaptop}, {}, {0, 50, 1280, 700}},
      {"below the minimum size: grown to it", {10, 10, 300, 200}, {kLaptop}, {800, 600}, {10, 10, 800, 600}},
      {"the work area wins over the minimum", {0, 0, 900, 600}, {kLaptop}, {1500, 600}, {0, 0, 1280, 600}},
      {"two monitors: stays on the second", {1500, 100, 1000, 700}, {kLaptop, kRight}, {}, {1500, 100, 1000, 700}},
      {"two monitors: kept below the second's panel", {1500, 0, 1000, 700}, {kLaptop, kRight}, {}, {1500, 30, 1000, 700}},
      {"across both: goes to the one holding most", {1000, 100, 1000, 600}, {kLaptop, kRight}, {}, {1280, 100, 1000, 600}},
      {"a second monitor gone: centred on the primary", {2000, 100, 1000, 600}, {kLaptop}, {}, {140, 100, 1000, 600}},
      {"off screen, no primary: the first monitor", {-5000, 0, 1000, 600}, {kRight}, {}, {1740, 255, 1000, 600}},
      {"no monitors: unchanged", {-5000, 0, 1000, 600}, {}, {}, {-5000, 0, 1000, 600}},
  };
  for (const auto& c : cases) {
    const auto placed = place_remembered(c.saved, c.monitors, c.minimum);
    EXPECT_EQ(placed, c.expected) << c.name << ": got " << placed.x << "," << placed.y << " " << placed.width << "x"
                                  << placed.height;
  }
}

TEST(WindowMemory, ReadsBackWhatItWrites) {
  // The negative x must survive, since a monitor may lie left of the origin. A 3 by 4 window is
  // read back too: the parser applies no minimum size, that is left to `place_remembered`.
  const RememberedWindows windows = {{"main", {{-20, 40, 1000, 700}, true}}, {"other", {{1, 2, 3, 4}, false}}};
  EXPECT_EQ(parse_window_state(serialize_window_state(windows)), windows);
}

TEST(WindowMemory, IgnoresWhatIsNotAWellFormedStateFile) {
  // `good` and `good_json` describe the same window and must be changed together.
  const RememberedWindow good{{10, 20, 800, 600}, false};
  const std::string good_json = R"({"x": 10, "y": 20, "width": 800, "height": 600, "maximized": false})";
  struct Case {
    const char* name;
    std::string text;
    RememberedWindows expected;
  };
  // A broken document loses everything, a broken entry only itself. 18446744073709551615 is 2^64 -
  // 1: converted to a signed integer it would become -1, a believable coordinate, so the range has
  // to be checked before converting. The "too big" text is valid JSON around a good entry, so only
  // its length can be the reason it is refused.
  const std::vector<Case> cases = {
      {"empty", "", {}},
      {"not JSON", "{\"windows\": {\"main\": ", {}},
      {"not an object", "[1, 2]", {}},
      {"windows not an object", R"({"windows": ["main"]})", {}},
      {"a string coordinate", R"({"windows": {"main": {"x": "10", "y": 20, "width": 800, "height": 600, "maximized": false}}})", {}},
      {"a fractional size", R"({"windows": {"main": {"x": 10, "y": 20, "width": 800.5, "height": 600, "maximized": false}}})", {}},
      {"maximized not a boolean", R"({"windows": {"main": {"x": 10, "y": 20, "width": 800, "height": 600, "maximized": 1}}})", {}},
      {"a missing member", R"({"windows": {"main": {"x": 10, "width": 800, "height": 600, "maximized": false}}})", {}},
      {"a zero size", R"({"windows": {"main": {"x": 10, "y": 20, "width": 0, "height": 600, "maximized": false}}})", {}},
      {"a coordinate beyond any screen", R"({"windows": {"main": {"x": 1e300, "y": 20, "width": 80, "height": 60, "maximized": false}}})", {}},
      {"a huge integer", R"({"windows": {"main": {"x": 99999999999999999999, "y": 20, "width": 80, "height": 60, "maximized": false}}})", {}},
      {"an unsigned integer past the signed range", R"({"windows": {"main": {"x": 18446744073709551615, "y": 20, "width": 80, "height": 60, "maximized": false}}})", {}},
      {"one bad entry beside a good one", R"({"windows": {"bad": 5, "main": )" + good_json + "}}", {{"main", good}}},
      {"too big", R"({"windows": {"main": )" + good_json + "}, \"pad\": \"" + std::string(kWindowStateMaxBytes, ' ') + "\"}", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_window_state(c.text), c.expected) << c.name;
}

TEST(WindowMemory, StateFileLivesUnderTheStateFolder) {
  EXPECT_EQ(window_state_path("/s", "/h", "com.zuvo.app"), "/s/com.zuvo.app/window-state.json");
  // A relative state folder is ignored, as the XDG rules ask, and the home folder is used instead.
  EXPECT_EQ(window_state_path("relative", "/h", "com.zuvo.app"), "/h/.local/state/com.zuvo.app/window-state.json");
  EXPECT_EQ(window_state_path(nullptr, "/h", "id"), "/h/.local/state/id/window-state.json");
  // With neither folder usable the path is empty, not one relative to the working directory.
  EXPECT_EQ(window_state_path("", nullptr, "id"), std::filesystem::path());
}

TEST(WindowMemory, SavesIntoANewOwnerOnlyFolderAndLoadsBack) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const auto root = std::filesystem::temp_directory_path() / ("zuvo-window-memory-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  const auto file = window_state_path(root.c_str(), nullptr, "com.zuvo.app");
  EXPECT_TRUE(load_window_state(file).empty()) << "a missing file gives nothing";
  const RememberedWindows windows = {{"main", {{5, 6, 700, 500}, false}}};
  // `nullopt` means saved. Neither the root nor the application's folder exists yet, so saving has
  // to create both.
  EXPECT_EQ(save_window_state(file, windows), std::nullopt);
  EXPECT_EQ(load_window_state(file), windows);
  EXPECT_EQ(std::filesystem::status(file.parent_path()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  // The temporary stream is closed at the end of this statement, so the bytes are in the file
  // before it is loaded.
  std::ofstream(file) << std::string(kWindowStateMaxBytes + 10, ' ');
  EXPECT_TRUE(load_window_state(file).empty()) << "an oversized file is not read";
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace zuvo::runtime
