/*
 * Checks the tray menu as the app builds it at start-up, before any state has been pushed. The
 * tests cover its entries and their order, the order in which the backend is asked to create them,
 * and what a failed creation leaves behind, both in a direct build and during start-up.
 */
#include <gtest/gtest.h>

#include "app_menus/menus.hpp"
#include "support/app_fixture.hpp"
#include "support/menu_dump.hpp"

namespace zuvo::testing {
namespace {

class TrayMenuTest : public AppFixture {};

// The brand submenu has no entries yet, and its label reads Loading until a pushed state replaces
// it.
const std::vector<std::string> kTrayMenu{
    "item tray_open_zuvo \"Open Zuvo\"",
    "item tray_show_companion \"Show Companion\"",
    "---",
    "submenu tray_active_brand \"Active Brand: Loading\u2026\"",
    "---",
    "check tray_launch_at_login \"Launch at Login\"",
    "item tray_settings \"Settings\u2026\"",
    "item tray_check_updates \"Check for Updates\u2026\"",
    "---",
    "item tray_view_profile \"View Profile\u2026\"",
    "item tray_sign_out \"Sign Out\"",
    "---",
    "item tray_quit \"Quit Zuvo\"",
};

TEST_F(TrayMenuTest, StartUpGivesTheTrayTheThirteenEntries) {
  const auto& tray = backend.trays.at("main");
  ASSERT_TRUE(tray.menu);
  EXPECT_EQ(dump(*tray.menu), kTrayMenu);
  EXPECT_FALSE(tray.show_menu_on_left_click);
  EXPECT_TRUE(tray.icon_as_template);
}

TEST_F(TrayMenuTest, EntriesAreCreatedInTableOrderAndTheMenuLast) {
  // The list below covers one build, so the fixture's log must not still hold the creations from
  // start-up. Separators are created in place here, unlike in the rebuild after a push.
  ASSERT_TRUE(app_menus::build_tray_menu(app()));
  EXPECT_EQ(ops(backend.log, "menu.create:"),
            (std::vector<std::string>{
                "menu.create:tray_open_zuvo", "menu.create:tray_show_companion", "menu.create:separator",
                "menu.create:tray_active_brand", "menu.create:separator", "menu.create:tray_launch_at_login",
                "menu.create:tray_settings", "menu.create:tray_check_updates", "menu.create:separator",
                "menu.create:tray_view_profile", "menu.create:tray_sign_out", "menu.create:separator",
                "menu.create:tray_quit", "menu.create:menu"}));
}

TEST_F(TrayMenuTest, TheFirstFailureAbortsAndReleasesEverythingMade) {
  for (const char* op : {"menu.create:tray_open_zuvo", "menu.create:tray_active_brand", "menu.create:tray_quit",
                         "menu.create:menu"}) {
    backend.clear_faults();
    const auto before = backend.live_menu_entries();
    backend.fail(op, "no more handles");
    {
      // The inner block destroys the result before the entries are compared, so nothing it holds
      // can affect the comparison.
      auto built = app_menus::build_tray_menu(app());
      ASSERT_FALSE(built) << op;
      EXPECT_EQ(built.error(), "no more handles");
    }
    EXPECT_EQ(backend.live_menu_entries(), before) << op;
  }
}

TEST_F(TrayMenuTest, ATrayMenuFailureFailsStartUpBeforeTheTrayExists) {
  // The fixture's backend has already started, so a failing start needs one of its own.
  runtime::HeadlessBackend fresh;
  fresh.fail("menu.create:tray_sign_out", "no menus today");
  auto rt = app::make_builder().build(*runtime::build_context(app::embedded_context()), fresh);
  ASSERT_TRUE(rt);
  auto started = fresh.start(**rt);
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error(), "Failed to setup app: error encountered during setup hook: no menus today");
  EXPECT_TRUE(fresh.trays.empty());
}

}  // namespace
}  // namespace zuvo::testing
