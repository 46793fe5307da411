/*
 * Checks what each menu bar and tray id makes the application do. An id goes in through
 * runtime->menu_activated, and the result is read back from the headless backend's log and emitted
 * events. Most ids are rows of Route tables run by check; the rest of the tests cover window
 * state, failures, quitting and brands. Navigation follows one fixed order: the event goes out
 * first, then the main window is shown and focused.
 */
#include <gtest/gtest.h>

#include "main/handlers.hpp"
#include "support/app_fixture.hpp"

namespace zuvo::testing {
namespace {

// Every activation reaches both dispatchers, as it does in the running application; `ops` is what
// the window system and the event bus were asked for, in order.
struct Route {
  const char* id;
  std::vector<std::string> ops;
  Json payload = nullptr;  // of the one event emitted, if any
  // How many update checks the id must start, counted by their "checking" events.
  int update_checks = 0;
};

// Matches by prefix, so status, error and any other updater events are all set apart from the
// rest.
bool is_update_event(std::string_view name) { return name.starts_with("updater-"); }

const std::vector<std::string> kNavigate{"emit:navigate", "show:main", "focus:main"};
const std::vector<std::string> kShowMain{"show:main", "focus:main"};

class MenuDispatchTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    // Assigning a fresh value resets the whole record, so a later visible or focused flag can come
    // only from the dispatch under test.
    backend.windows.at("main") = {};  // hidden, unfocused
  }
  // The two waits must keep this order: a task still running could post an event after run_pending
  // had returned, and the checks would miss it.
  void activate(std::string_view id) {
    runtime->menu_activated(id);
    runtime->tasks().wait_idle();
    backend.run_pending();  // events from the pool are delivered on the UI thread
  }
  // Leaves out menu upkeep and updater events. How an update check ends does not matter to these
  // tests; update_checks_started counts the starts instead.
  std::vector<std::string> window_and_event_ops() const {
    std::vector<std::string> out;
    for (const auto& op : backend.log)
      if (!op.starts_with("menu.") && !op.starts_with("emit:updater-")) out.push_back(op);
    return out;
  }
  // A menu-started update check announces itself before anything else it does.
  int update_checks_started() const {
    int n = 0;
    // Adds 1 only for the opening status, so the later events of the same check are not counted as
    // further checks.
    for (const auto& e : backend.emitted) n += e.event == "updater-status" && e.payload == "checking";
    return n;
  }
  std::vector<runtime::HeadlessBackend::Emitted> other_events() const {
    std::vector<runtime::HeadlessBackend::Emitted> out;
    for (const auto& e : backend.emitted)
      if (!is_update_event(e.event)) out.push_back(e);
    return out;
  }
  // Runs one table row. The records are cleared first because all rows of a table share one
  // backend.
  void check(const Route& r) {
    SCOPED_TRACE(r.id);
    backend.clear_records();
    activate(r.id);
    EXPECT_EQ(window_and_event_ops(), r.ops);
    const auto others = other_events();
    // A failure here leaves only this helper, so the remaining rows still run.
    ASSERT_LE(others.size(), 1u);
    // With no event there is no payload to compare; an event that should have been sent already
    // fails the comparison of the operations above.
    if (!others.empty()) {
      EXPECT_EQ(others[0].payload, r.payload);
    }
    EXPECT_EQ(update_checks_started(), r.update_checks);
  }
};

// Fixed ids win over the brand_ prefix. Whatever follows the prefix is passed on unchanged, so
// brand_acme gives "acme" and a bare brand_ gives an empty id. Matching is by case, so "Settings"
// does nothing.
TEST_F(MenuDispatchTest, MenuBarIds) {
  const std::vector<Route> routes{
      {"check_updates", kShowMain, nullptr, 1},
      {"settings", kNavigate, "/settings"},
      {"view_profile", kNavigate, "/settings/profile"},
      {"switch_company", kNavigate, "/settings/companies"},
      {"sign_out", {"emit:auth-signed-out"}},
      {"new_chat", kNavigate, "/companion"},
      {"new_brand_profile", kNavigate, "/settings/brands?new=1"},
      {"new_brand_asset", kNavigate, "/hub?new=1"},
      {"new_company", kNavigate, "/settings/companies?new=1"},
      {"brand_hub", kNavigate, "/hub"},  // also what a brand with id "hub" gets
      {"chat", kNavigate, "/companion"},
      {"analyse", kNavigate, "/analyse"},
      {"toggle_sidebar", {"emit:toggle-sidebar"}},
      {"help", kNavigate, "/settings"},
      {"contact_support", kNavigate, "/settings"},
      {"send_feedback", kNavigate, "/settings"},
      {"brand_acme", {"emit:brand-changed"}, "acme"},
      {"brand_", {"emit:brand-changed"}, ""},
      {"brand_Tray_x", {"emit:brand-changed"}, "Tray_x"},
      {"Settings", {}},
      {"switch_brand", {}},
      {"unknown", {}},
  };
  for (const auto& r : routes) check(r);
}

// The tray has no fixed hub entry, so tray_brand_hub picks the brand with id "hub", where
// brand_hub in the menu bar navigates. The id tray_active_brand lacks the tray_brand_ prefix and
// does nothing.
TEST_F(MenuDispatchTest, TrayIds) {
  const std::vector<Route> routes{
      {"tray_open_zuvo", kShowMain},
      {"tray_settings", kNavigate, "/settings"},
      {"tray_check_updates", kShowMain, nullptr, 1},
      {"tray_view_profile", kNavigate, "/settings/profile"},
      {"tray_sign_out", {"emit:auth-signed-out"}},
      {"tray_brand_hub", {"emit:brand-changed"}, "hub"},
      {"tray_brand_", {"emit:brand-changed"}, ""},
      {"tray_active_brand", {}},
      {"TRAY_QUIT", {}},
      {"tray_unknown", {}},
  };
  for (const auto& r : routes) check(r);
}

TEST_F(MenuDispatchTest, EachDispatcherIgnoresTheOthersIds) {
  // Calls each dispatcher directly, since menu_activated would also reach the one that owns the
  // id.
  for (const char* id : {"tray_settings", "tray_quit", "tray_brand_x", "tray_open_zuvo"})
    app::handle_app_menu_event(app(), {id});
  for (const char* id : {"settings", "brand_x", "check_updates", "show_companion", "sign_out"})
    app::handle_tray_menu_event(app(), {id});
  // A check wrongly started by check_updates would run in the pool, so it has to end before the
  // log is read.
  runtime->tasks().wait_idle();
  EXPECT_TRUE(backend.log.empty());
  EXPECT_FALSE(backend.exit_code);
}

TEST_F(MenuDispatchTest, TrayQuitExitsWithStatusZero) {
  activate("tray_quit");
  EXPECT_EQ(backend.exit_code, 0);
}

TEST_F(MenuDispatchTest, ShowHideCompanionToggles) {
  activate("show_companion");
  // The toggle asks for the visibility first and then chooses: hidden leads to show and focus,
  // visible to hide alone.
  EXPECT_EQ(window_and_event_ops(), (std::vector<std::string>{"is_visible:tray", "show:tray", "focus:tray"}));
  backend.clear_records();
  activate("show_companion");
  EXPECT_EQ(window_and_event_ops(), (std::vector<std::string>{"is_visible:tray", "hide:tray"}));
  EXPECT_FALSE(backend.windows.at("tray").visible);

  backend.windows.at("tray").visible = true;
  // The window is visible but the question fails. A toggle that went by the real state would hide
  // it, so the focus below proves that the show branch ran.
  backend.fail("is_visible:tray", "unknown");
  activate("show_companion");
  EXPECT_TRUE(backend.windows.at("tray").focused);  // unreadable counts as hidden
}

TEST_F(MenuDispatchTest, TheTraysShowCompanionOnlyShows) {
  backend.windows.at("tray").visible = true;
  activate("tray_show_companion");
  // No visibility question is asked, so picking this entry with the window already open never
  // hides it.
  EXPECT_EQ(window_and_event_ops(), (std::vector<std::string>{"show:tray", "focus:tray"}));
  EXPECT_TRUE(backend.windows.at("tray").visible);
}

TEST_F(MenuDispatchTest, WithoutWindowsNavigationStillEmits) {
  backend.destroy_window("main");
  backend.destroy_window("tray");
  backend.clear_records();
  for (const char* id : {"settings", "tray_settings", "show_companion", "tray_show_companion", "tray_open_zuvo"})
    activate(id);
  // Five ids leave two events, from settings and tray_settings. The ids that only show a window do
  // nothing when it is gone, not even ask whether it is visible.
  EXPECT_EQ(window_and_event_ops(), (std::vector<std::string>{"emit:navigate", "emit:navigate"}));
}

TEST_F(MenuDispatchTest, FailuresAreDroppedAndTheNextStepStillRuns) {
  backend.fail("emit:navigate", "no pages");
  backend.fail("show:main", "cannot show");
  activate("settings");
  // The log records what was asked for, failed operations included, so the full sequence is
  // expected.
  EXPECT_EQ(window_and_event_ops(), kNavigate);
  EXPECT_TRUE(backend.windows.at("main").focused);
}

TEST_F(MenuDispatchTest, EveryUpdateCheckIsItsOwn) {
  // All three are started before any wait, so they may overlap; none may be merged with or dropped
  // for another.
  runtime->menu_activated("check_updates");
  runtime->menu_activated("check_updates");
  runtime->menu_activated("tray_check_updates");
  runtime->tasks().wait_idle();
  backend.run_pending();
  EXPECT_EQ(update_checks_started(), 3);
}

TEST_F(MenuDispatchTest, ABrandPickedInEitherMenuNamesItsId) {
  // One brand has the id "hub", which collides with the fixed menu bar entry. It can be picked
  // from the tray, but brand_hub in the menu bar still navigates.
  Json state = {{"is_admin", false},
                {"active_brand_id", "a"},
                {"active_brand_name", "Ay"},
                {"brands", Json::array({{{"id", "hub"}, {"name", "Hub Brand"}}, {{"id", "a"}, {"name", "Ay"}}})},
                {"launch_at_login", false}};
  ASSERT_TRUE(backend.call("update_app_menu_state", {{"state", state}})->has_value());
  backend.clear_records();
  activate("tray_brand_hub");
  activate("brand_a");
  activate("brand_hub");  // the fixed Brand Hub entry wins
  std::vector<runtime::HeadlessBackend::Emitted> expected{
      {"brand-changed", "hub", std::nullopt}, {"brand-changed", "a", std::nullopt}, {"navigate", "/hub", std::nullopt}};
  EXPECT_EQ(backend.emitted, expected);
  // The menu flipped the picked entry's mark; nobody corrects it until the next push.
  EXPECT_FALSE(backend.app_menu->find("brand_a")->checked());
}

}  // namespace
}  // namespace zuvo::testing
