/*
 * Tests the application menu through a backend that logs menu operations and can be told to fail
 * them. One expected listing, kMenuBar, serves for the installed content, the label check and the
 * number of create calls. The other tests build the menu again, or start a second app, to check
 * creation order, release after a failure and how the error surfaces at start-up.
 */
#include <gtest/gtest.h>

#include "app_menus/menus.hpp"
#include "support/app_fixture.hpp"
#include "support/menu_dump.hpp"

namespace zuvo::testing {
namespace {

class AppMenuTest : public AppFixture {};

// The menu bar as the user sees it, read off the design table; start-up installs exactly this.
const std::vector<std::string> kMenuBar{
    "submenu \"Zuvo\"",
    "  standard about \"About Zuvo\"",
    "  item check_updates \"Check for Updates\u2026\"",
    "  item settings \"Settings\u2026\" [CmdOrCtrl+,]",
    "  ---",
    "  item view_profile \"View Profile\u2026\"",
    "  item switch_company \"Switch Company\u2026\"",
    "  item sign_out \"Sign Out\"",
    "  ---",
    "  standard services",
    "  ---",
    "  standard hide",
    "  standard hide_others",
    "  ---",
    "  standard quit \"Quit Zuvo\"",
    "submenu \"File\"",
    "  item new_chat \"New Chat\" [CmdOrCtrl+N]",
    "  item new_brand_profile \"New Brand Profile\" [CmdOrCtrl+Shift+N] disabled",
    "  item new_brand_asset \"New Brand Asset\"",
    "  ---",
    "  item new_company \"New Company\" [CmdOrCtrl+Alt+N]",
    "  ---",
    "  standard close_window",
    "submenu \"Edit\"",
    "  standard undo",
    "  standard redo",
    "  ---",
    "  standard cut",
    "  standard copy",
    "  standard paste",
    "  standard select_all",
    "submenu \"View\"",
    "  item brand_hub \"Brand Hub\" [CmdOrCtrl+1]",
    "  item chat \"Chat\" [CmdOrCtrl+2]",
    "  item analyse \"Analyse\" [CmdOrCtrl+3]",
    "  ---",
    "  submenu switch_brand \"Switch Brand\"",
    "  item toggle_sidebar \"Toggle Sidebar\" [CmdOrCtrl+Alt+S]",
    "  item show_companion \"Show/Hide Companion\"",
    "submenu \"Window\"",
    "  standard minimize",
    "  standard zoom",
    "  ---",
    "  standard bring_all_to_front",
    "submenu \"Help\"",
    "  item help \"Zuvo Help\"",
    "  item contact_support \"Contact Support\"",
    "  item send_feedback \"Send Feedback\"",
};

TEST_F(AppMenuTest, StartUpInstallsTheWholeMenuBar) {
  // Must be an ASSERT, because the next line dereferences the menu.
  ASSERT_TRUE(backend.app_menu);
  EXPECT_EQ(dump(*backend.app_menu), kMenuBar);
}

TEST_F(AppMenuTest, EllipsisLabelsUseTheSingleCharacter) {
  // Checks the expected listing itself for three ASCII dots; the lines below check an installed
  // item.
  for (const auto& line : kMenuBar) EXPECT_EQ(line.find("..."), std::string::npos) << line;
  auto settings = backend.app_menu->find("settings");
  EXPECT_TRUE(settings->text().ends_with("\xE2\x80\xA6"));  // U+2026 in UTF-8
}

TEST_F(AppMenuTest, EachSubmenuIsCreatedAfterItsChildrenAndTheMenuLast) {
  auto built = app_menus::build_app_menu(app());
  ASSERT_TRUE(built) << built.error();
  auto creates = ops(backend.log, "menu.create:");
  // Gives the position in the create log, or creates.size() when op is absent, so a missing
  // left-hand entry fails its comparison.
  auto at = [&](std::string_view op) { return std::ranges::find(creates, op) - creates.begin(); };
  EXPECT_LT(at("menu.create:predefined:quit"), at("menu.create:Zuvo"));
  EXPECT_LT(at("menu.create:Zuvo"), at("menu.create:new_chat"));
  EXPECT_LT(at("menu.create:switch_brand"), at("menu.create:toggle_sidebar"));
  EXPECT_LT(at("menu.create:send_feedback"), at("menu.create:Help"));
  EXPECT_EQ(creates.back(), "menu.create:menu");
  // Each listed line, separators included, stands for one create, and the menu itself adds one: 48
  // + 1 = 49.
  EXPECT_EQ(creates.size(), kMenuBar.size() + 1);
}

TEST_F(AppMenuTest, TheFirstFailureAbortsAndReleasesEverythingMade) {
  // The faults hit the first item, a later item, a nested submenu, a top-level submenu, the last
  // item and finally the menu itself.
  for (const char* op : {"menu.create:predefined:about", "menu.create:settings", "menu.create:switch_brand",
                         "menu.create:View", "menu.create:send_feedback", "menu.create:menu"}) {
    backend.clear_faults();
    // The start-up menu is already installed, so the count is compared with this baseline and not
    // with zero.
    const auto before = backend.live_menu_entries();
    backend.fail(op, "out of menu handles");
    {
      // The enclosing scope ends the lifetime of built before the entries are counted again.
      auto built = app_menus::build_app_menu(app());
      ASSERT_FALSE(built) << op;
      EXPECT_EQ(built.error(), "out of menu handles");
    }
    EXPECT_EQ(backend.live_menu_entries(), before) << op;
  }
}

TEST_F(AppMenuTest, AMenuBarFailureFailsStartUp) {
  // A separate backend lets the fault be armed before start-up runs.
  runtime::HeadlessBackend fresh;
  fresh.fail("menu.create:new_company", "no menus today");
  auto rt = app::make_builder().build(*runtime::build_context(app::embedded_context()), fresh);
  // Building the app must succeed, since the menu failure is expected only from start().
  ASSERT_TRUE(rt);
  auto started = fresh.start(**rt);
  ASSERT_FALSE(started);
  // The backend's own text must survive behind the setup hook's prefix.
  EXPECT_EQ(started.error(), "Failed to setup app: error encountered during setup hook: no menus today");
  EXPECT_FALSE(fresh.app_menu);
  EXPECT_TRUE(fresh.trays.empty());
}

}  // namespace
}  // namespace zuvo::testing
