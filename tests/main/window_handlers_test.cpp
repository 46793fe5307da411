/*
 * Sends tray clicks, window closes and a second launch through a headless runtime and checks what
 * reaches the backend. Results are read from two shared places: the state of each window and an
 * ordered log of backend calls. The log accumulates, so earlier steps are cleared from it before a
 * later step's calls are compared. The position arithmetic and the choice between hiding and
 * quitting are also tested directly, without the fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "main/close_policy.hpp"
#include "main/window_actions.hpp"
#include "support/app_fixture.hpp"

namespace zuvo::testing {
namespace {

using runtime::ButtonState;
using runtime::MouseButton;
using runtime::TrayIconEvent;
using runtime::TrayIconEventKind;

TEST(TrayPanelPosition, CentresUnderThePointerAtAFixedTop) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  struct Case {
    double x, scale;
    app::PanelPosition at;
  };
  // The expected x is the pointer minus 130 times the scale, and y is 34 times the scale. At scale
  // 1.25, 1000 - 162.5 = 837.5 becomes 837 and 42.5 becomes 42. Fractions drop toward zero, so
  // 100.7 - 130 = -29.3 gives -29, not -30. NaN becomes 0 and values out of range stick at the
  // nearest limit.
  const Case cases[] = {
      {1000, 2, {740, 68}},   {1000, 1, {870, 34}},    {0, 1, {-130, 34}},      {100.7, 1, {-29, 34}},
      {1000, 1.25, {837, 42}}, {129.9, 1, {0, 34}},    {1e12, 1, {kMax, 34}},   {-1e12, 1, {kMin, 34}},
      {kNaN, 1, {0, 34}},      {1000, kNaN, {0, 0}},   {kInf, 1, {kMax, 34}},   {500, 1e10, {kMin, kMax}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(app::tray_panel_position(c.x, c.scale), c.at) << c.x << " at scale " << c.scale;
  EXPECT_EQ(app::to_i32_saturating(-0.9), 0);
  EXPECT_EQ(app::to_i32_saturating(2147483647.9), kMax);
  // Clamping also covers a value just past the limit, where a plain cast of a larger excess would
  // be undefined behaviour.
  EXPECT_EQ(app::to_i32_saturating(-2147483648.5), kMin);
  EXPECT_EQ(app::to_i32_saturating(-kInf), kMin);
}

class WindowHandlersTest : public AppFixture {
 protected:
  // The defaults form the one combination that toggles the panel: a left button, released, as a
  // plain click. Tests change one argument at a time to show that each condition matters. The y of
  // 12 stays fixed, since the panel's top does not follow the pointer.
  void click(double x, MouseButton button = MouseButton::Left, ButtonState state = ButtonState::Up,
             TrayIconEventKind kind = TrayIconEventKind::Click) {
    runtime->tray_icon_event(TrayIconEvent{kind, "main", button, state, {x, 12}});
  }
  // Throws if the window has been destroyed, because at() does not create a missing entry.
  runtime::HeadlessBackend::WindowState& panel() { return backend.windows.at("tray"); }
};

TEST_F(WindowHandlersTest, ClosingTheMainWindowHidesIt) {
  backend.close_window("main");
  ASSERT_TRUE(backend.windows.contains("main"));
  EXPECT_FALSE(backend.windows.at("main").visible);
  // Comparing the whole log shows that hiding was the only backend call the close caused.
  EXPECT_EQ(backend.log, std::vector<std::string>{"hide:main"});
  ASSERT_TRUE(backend.call("show_main_window")->has_value());
  EXPECT_TRUE(backend.windows.at("main").visible);
}

TEST_F(WindowHandlersTest, WithoutATrayHostClosingTheMainWindowQuitsAndSaysWhyOnce) {
  backend.tray_host_now = false;
  // Closes twice because the quit leaves the window in place here; stderr is captured afresh each
  // time so the second close can be shown to be silent.
  for (int i = 0; i < 2; ++i) {
    ::testing::internal::CaptureStderr();
    backend.close_window("main");
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, i == 0 ? app::no_tray_host_text("Zuvo") + "\n" : "") << "close " << i;
  }
  EXPECT_EQ(backend.exit_code, 0);
  // The quit ends the event loop; the window is neither hidden nor destroyed on the way.
  ASSERT_TRUE(backend.windows.contains("main"));
  EXPECT_TRUE(backend.windows.at("main").visible);
  EXPECT_TRUE(backend.log.empty());
}

TEST(MainClosePolicy, HidesOnlyWhereATrayIconCanBringTheWindowBack) {
  EXPECT_EQ(app::main_close_action(true), app::MainCloseAction::Hide);
  EXPECT_EQ(app::main_close_action(false), app::MainCloseAction::Quit);
  app::NoTrayNotice notice("Zuvo");
  ::testing::internal::CaptureStderr();
  // Asking while a tray is present must not use up the single message, so the next call still
  // prints it.
  EXPECT_FALSE(notice.say_if_missing(true));
  EXPECT_TRUE(notice.say_if_missing(false));
  EXPECT_FALSE(notice.say_if_missing(false));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "This desktop shows no tray icons, so Zuvo cannot show its tray icon: closing the main window quits Zuvo "
            "instead of hiding it.\n");
}

TEST_F(WindowHandlersTest, ClosingTheTrayPanelHidesItAndItsClicksStillWork) {
  click(1000);
  backend.close_window("tray");
  ASSERT_TRUE(backend.windows.contains("tray"));
  EXPECT_FALSE(panel().visible);
  backend.log.clear();
  // This click must find the panel hidden and show it again. Had the close destroyed the panel,
  // the click would do nothing.
  click(1000);
  EXPECT_TRUE(panel().visible);
}

TEST_F(WindowHandlersTest, StartingTheAppAgainShowsAndFocusesTheHiddenMainWindow) {
  backend.close_window("main");
  backend.log.clear();
  runtime->reopened();
  // Show comes before focus, and the tray panel is left out of it.
  EXPECT_EQ(backend.log, (std::vector<std::string>{"show:main", "focus:main"}));
  EXPECT_TRUE(backend.windows.at("main").visible);
  EXPECT_TRUE(backend.windows.at("main").focused);
  EXPECT_FALSE(backend.windows.at("tray").visible);
}

TEST_F(WindowHandlersTest, ClosingStaysPreventedWhenHidingFails) {
  // The hide fails after the close was requested; the window must survive anyway, or a failed hide
  // would end in its destruction.
  backend.fail("hide:main", "window server gone");
  backend.close_window("main");
  EXPECT_TRUE(backend.windows.contains("main"));
}

TEST_F(WindowHandlersTest, OtherWindowEventsAreIgnored) {
  runtime::WindowEvent focused(runtime::WindowEventKind::Focused);
  EXPECT_TRUE(runtime->window_event("main", focused));
  EXPECT_TRUE(backend.log.empty());
}

TEST_F(WindowHandlersTest, ALeftClickShowsThePanelAndASecondHidesIt) {
  panel().scale_factor = 2;
  click(1000);
  // The order matters: the scale is needed to work out the position, and the panel is moved before
  // it is shown. At scale 2 the position is 1000 - 260 = 740 and 34 * 2 = 68.
  EXPECT_EQ(backend.log, (std::vector<std::string>{"is_visible:tray", "scale_factor:tray", "set_position:tray",
                                                   "show:tray", "focus:tray"}));
  EXPECT_TRUE(panel().visible);
  EXPECT_TRUE(panel().focused);
  EXPECT_EQ(panel().position, (std::pair{740, 68}));

  backend.log.clear();
  click(1000);
  // Hiding needs neither scale nor position, so neither is touched.
  EXPECT_EQ(backend.log, (std::vector<std::string>{"is_visible:tray", "hide:tray"}));
  EXPECT_FALSE(panel().visible);
}

TEST_F(WindowHandlersTest, EveryOtherTrayEventIsIgnored) {
  click(1000, MouseButton::Right);
  click(1000, MouseButton::Middle);
  click(1000, MouseButton::Left, ButtonState::Down);
  click(1000, MouseButton::Left, ButtonState::Up, TrayIconEventKind::DoubleClick);
  // These carry the same button and state as a working click, so the kind alone has to rule them
  // out.
  for (auto kind : {TrayIconEventKind::Enter, TrayIconEventKind::Move, TrayIconEventKind::Leave})
    click(1000, MouseButton::Left, ButtonState::Up, kind);
  EXPECT_TRUE(backend.log.empty());
  EXPECT_FALSE(panel().visible);
}

TEST_F(WindowHandlersTest, UnreadableVisibilityCountsAsHiddenAndUnreadableScaleAsOne) {
  // The panel really is visible, but the failed query makes the click take the show path instead
  // of hiding it. Scale 1 then gives x = 1000 - 130 = 870. Focus is the evidence that the path ran
  // to its end.
  panel().visible = true;
  backend.fail("is_visible:tray", "no answer");
  backend.fail("scale_factor:tray", "no answer");
  click(1000);
  EXPECT_EQ(panel().position, (std::pair{870, 34}));
  EXPECT_TRUE(panel().focused);
}

TEST_F(WindowHandlersTest, EachStepIsTriedWhenTheOneBeforeFailed) {
  backend.fail("set_position:tray", "cannot move");
  backend.fail("show:tray", "cannot show");
  click(1000);
  // Failed calls are logged too, so the log shows attempts, not successes.
  EXPECT_EQ(backend.log, (std::vector<std::string>{"is_visible:tray", "scale_factor:tray", "set_position:tray",
                                                   "show:tray", "focus:tray"}));
  EXPECT_TRUE(panel().focused);
}

TEST_F(WindowHandlersTest, AClosedPanelMakesClicksDoNothing) {
  backend.destroy_window("tray");
  // Drops whatever the destruction logged, so an empty log speaks for the click alone.
  backend.log.clear();
  click(1000);
  EXPECT_TRUE(backend.log.empty());
}

}  // namespace
}  // namespace zuvo::testing
