// The window plug-in's queries of the desktop and a window, on the headless backend.
#include <gtest/gtest.h>

#include "support/app_fixture.hpp"

namespace zuvo::testing {
namespace {

using runtime::MonitorInfo;

class WindowQueriesTest : public AppFixture {
 protected:
  // Folds the three outcomes of a call into one `Json`, so that a test compares values and
  // refusals alike: the value itself, "error: " and the message, or "no answer" when the backend
  // gave none. `window` is the window that calls; a `label` in `args` can name another one to ask
  // about.
  Json answer(std::string command, Json args = Json::object(), std::string window = "main") {
    auto got = backend.call("plugin:window|" + command, std::move(args), window);
    if (!got) return "no answer";
    return *got ? **got : Json("error: " + got->error());
  }
};

TEST_F(WindowQueriesTest, GeometryAndStatesComeFromTheWindowAsked) {
  auto& main = backend.windows.at("main");
  // Inner position and size come first, then the outer ones, then the monitor's index. The two
  // rectangles differ in each number, so a query that reads the wrong one fails.
  main.geometry = {{{110, 140}, {1200, 800}}, {{100, 100}, {1220, 850}}, 0};
  main.states.maximized = true;
  const std::pair<const char*, Json> cases[] = {
      {"inner_position", {{"x", 110}, {"y", 140}}},
      {"inner_size", {{"width", 1200}, {"height", 800}}},
      {"outer_position", {{"x", 100}, {"y", 100}}},
      {"outer_size", {{"width", 1220}, {"height", 850}}},
      {"is_maximized", true},
      {"is_minimized", false},
      {"is_fullscreen", false},
      {"is_focused", true},
      {"is_decorated", true},
      {"is_resizable", true},
      {"is_maximizable", true},
      {"is_minimizable", true},
      {"is_closable", true},
      {"is_enabled", true},
      {"is_always_on_top", false},
  };
  for (const auto& [command, expected] : cases) EXPECT_EQ(answer(command), expected) << command;
  // The tray panel, as configured: no frame, fixed size, kept above.
  EXPECT_EQ(answer("is_decorated", {{"label", "tray"}}), false);
  // Without a `label` the question is about the calling window, here the tray; the line before
  // reached the same window from main by its label.
  EXPECT_EQ(answer("is_resizable", {}, "tray"), false);
  EXPECT_EQ(answer("is_always_on_top", {}, "tray"), true);
  // An unknown label is an error and does not fall back to the calling window.
  EXPECT_EQ(answer("inner_size", {{"label", "nope"}}), "error: window not found");
}

TEST_F(WindowQueriesTest, MonitorsThePointerAndTheTheme) {
  // The trailing 1 is the index of the primary monitor. Making it the second one shows that the
  // answer follows the index and not the order of the list.
  backend.monitors_now = {{MonitorInfo{"A", {{0, 0}, {1920, 1080}}, {{0, 32}, {1920, 1048}}, 1.0},
                           MonitorInfo{std::nullopt, {{1920, 0}, {2560, 1440}}, {{1920, 0}, {2560, 1440}}, 2.0}},
                          1};
  // Also an index into `monitors_now`, so the current monitor is the second as well.
  backend.windows.at("main").geometry.monitor = 1;
  // A monitor without a name answers null for it, and the member stays present.
  const Json second = {{"name", nullptr},
                       {"position", {{"x", 1920}, {"y", 0}}},
                       {"size", {{"width", 2560}, {"height", 1440}}},
                       {"scaleFactor", 2.0},
                       {"workArea", {{"position", {{"x", 1920}, {"y", 0}}}, {"size", {{"width", 2560}, {"height", 1440}}}}}};
  EXPECT_EQ(answer("available_monitors").size(), 2u);
  // The work area starts 32 px down while the monitor itself starts at 0, so the two cannot be
  // mixed up.
  EXPECT_EQ(answer("available_monitors")[0]["workArea"]["position"], (Json{{"x", 0}, {"y", 32}}));
  EXPECT_EQ(answer("primary_monitor"), second);
  EXPECT_EQ(answer("current_monitor"), second);
  // Points are compared as fractions and a monitor's right edge is exclusive: 1919.5 is still on
  // A, where rounding to 1920 would give the second monitor. A point on no monitor, such as x =
  // -1, answers null and not an error.
  EXPECT_EQ(answer("monitor_from_point", {{"x", 1919.5}, {"y", 10}})["name"], "A");
  EXPECT_EQ(answer("monitor_from_point", {{"x", 1920}, {"y", 10}}), second);
  EXPECT_EQ(answer("monitor_from_point", {{"x", -1}, {"y", 0}}), Json());
  // A number written as text is refused, not converted.
  EXPECT_EQ(answer("monitor_from_point", {{"x", "1"}, {"y", 0}}),
            "error: invalid args `x` for command `plugin:window|monitor_from_point`: invalid type: string \"1\", expected f64");

  backend.cursor = {2000, 300};
  EXPECT_EQ(answer("cursor_position"), (Json{{"x", 2000}, {"y", 300}}));
  backend.cursor.reset();  // a session that keeps the pointer to itself
  EXPECT_EQ(answer("cursor_position"),
            "error: The pointer's position on the screen is not available: this desktop session (Wayland) does not "
            "share it with applications. Use the position of a pointer event in the page instead.");
  EXPECT_EQ(answer("theme"), "light");
  backend.theme_now = runtime::Theme::Dark;
  EXPECT_EQ(answer("theme"), "dark");
  // Notions of mobile systems, which a desktop window does not have.
  EXPECT_EQ(answer("activity_name"), Json());
  EXPECT_EQ(answer("scene_identifier"), Json());
}

TEST_F(WindowQueriesTest, ToggleMaximizeOnlyWhereTheWindowCanBe) {
  // The toggle answers null whether or not it did anything, so its effect has to be read through
  // `is_maximized`.
  EXPECT_EQ(answer("internal_toggle_maximize"), Json());
  EXPECT_EQ(answer("is_maximized"), true);
  EXPECT_EQ(answer("internal_toggle_maximize"), Json());
  EXPECT_EQ(answer("is_maximized"), false);
  // From here the toggle is ignored without an error, and the window stays as it was.
  backend.windows.at("main").states.maximizable = false;
  EXPECT_EQ(answer("internal_toggle_maximize"), Json());
  EXPECT_EQ(answer("is_maximized"), false);
}

}  // namespace
}  // namespace zuvo::testing

namespace zuvo::testing {
namespace {

TEST_F(WindowQueriesTest, WebviewsTheirPlaceAndTheInspector) {
  // The counterpart of `answer` for the webview plug-in, with main as the calling window.
  auto webview = [&](std::string command, Json args = Json::object()) {
    auto got = backend.call("plugin:webview|" + command, std::move(args), "main");
    return *got ? **got : Json("error: " + got->error());
  };
  // Each window holds one webview that carries the window's own label.
  EXPECT_EQ(webview("get_all_webviews"),
            (Json{{{"label", "main"}, {"windowLabel", "main"}}, {{"label", "tray"}, {"windowLabel", "tray"}}}));
  // The webview fills the window's content area, so its size is the inner size.
  backend.windows.at("main").geometry.inner.size = {1200, 776};
  EXPECT_EQ(webview("webview_position"), (Json{{"x", 0}, {"y", 0}}));
  EXPECT_EQ(webview("webview_size"), (Json{{"width", 1200}, {"height", 776}}));
  EXPECT_EQ(webview("webview_size", {{"label", "nope"}}), "error: window not found");
  // Development builds open the inspector; a release build answers a refusal (tested below).
  EXPECT_EQ(webview("internal_toggle_devtools"), Json());
  // The backend logs each operation with the label of its window, which shows that the call
  // reached main.
  EXPECT_EQ(backend.log.back(), "toggle_devtools:main");
}

// Builds its own runtime instead of using the fixture, because `devtools` has to be switched off
// in the context before the builder takes it over.
TEST(WebviewDevtools, ABuildWithoutTheInspectorRefusesIt) {
  auto sources = app::embedded_context();
  auto context = runtime::build_context(sources);
  ASSERT_TRUE(context) << context.error();
  context->config.devtools = false;
  // Declared before `built`, so that it outlives the runtime that uses it.
  runtime::HeadlessBackend backend;
  auto built = app::make_builder().build(std::move(*context), backend);
  ASSERT_TRUE(built) << built.error();
  ASSERT_TRUE(backend.start(**built));
  auto got = backend.call("plugin:webview|internal_toggle_devtools");
  EXPECT_EQ(got->error(), "the web inspector is not available in this build");
  // The error text alone would not show that the inspector stayed shut; the log shows that the
  // backend was not asked for it.
  EXPECT_TRUE(std::ranges::none_of(backend.log, [](const std::string& op) { return op.starts_with("toggle_devtools"); }));
}

}  // namespace
}  // namespace zuvo::testing
