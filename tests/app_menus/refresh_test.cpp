/*
 * Pushes menu states through update_app_menu_state and reads back what the menu bar and the tray
 * menu then show. A push sets the New Brand Profile entry, empties and refills the Switch Brand
 * submenu in place, then builds a whole new tray menu and hands it to the tray as the last step.
 * The failure tests arm one backend operation and check how far the work got: menu bar changes
 * stay, while the tray keeps its old menu. Two further tests run an app that has only one of the
 * two menus.
 */
#include <gtest/gtest.h>

#include "app_menus/menus.hpp"
#include "app_menus/refresh.hpp"
#include "support/app_fixture.hpp"
#include "support/menu_dump.hpp"

namespace zuvo::testing {
namespace {

using Brands = std::vector<std::pair<std::string, std::string>>;

// Brands are a list of pairs and not a map, so their order and any repeated ids reach the command
// as written.
Json state_json(bool admin, std::string active_id, std::string active_name, const Brands& brands, bool launch) {
  Json list = Json::array();
  for (const auto& [id, name] : brands) list.push_back({{"id", id}, {"name", name}});
  return {{"is_admin", admin},
          {"active_brand_id", active_id},
          {"active_brand_name", active_name},
          {"brands", list},
          {"launch_at_login", launch}};
}

// The readers below ask the backend for its current menus on every call, so they show the effect
// of the latest push. They expect both menus to exist, which the fixture's start-up provides.
class RefreshTest : public AppFixture {
 protected:
  // Unwraps the outer layer of the backend's answer, which must therefore hold a result. What a
  // test sees is the command's own success or error text.
  Result<Json> push(const Json& state) { return *backend.call("update_app_menu_state", {{"state", state}}); }
  // The dump begins with the submenu's own line and lists its entries indented below it, so a
  // submenu without brands gives exactly one line.
  std::vector<std::string> switch_brand() { return dump(*backend.app_menu->find("switch_brand")); }
  std::vector<std::string> tray_brands() { return dump(*tray_menu().find("tray_active_brand")); }
  bool new_profile_enabled() { return backend.app_menu->find("new_brand_profile")->enabled(); }
  bool launch_checked() { return tray_menu().find("tray_launch_at_login")->checked(); }
  // Looked up anew each time, because a successful push gives the tray a different menu. A Menu
  // kept from before the push still stands for the old one, which the failure test below relies
  // on.
  runtime::Menu tray_menu() { return *backend.trays.at("main").menu; }
};

// A state to push and what each reader of the fixture must return afterwards.
struct Case {
  const char* what;
  Json state;
  bool new_profile_enabled;
  std::vector<std::string> switch_brand;
  std::vector<std::string> tray_brands;
  bool launch_checked;
};

TEST_F(RefreshTest, BothMenusFollowThePushedState) {
  // The check mark and the tray label come from different fields. An entry is checked when its id
  // equals active_brand_id; the label shows active_brand_name, or None if that is empty. So id zz
  // with name Zed checks nothing but reads "Active Brand: Zed", while id a with an empty name
  // checks Ay and reads "Active Brand: None".
  const std::vector<Case> cases{
      {"the second of three brands active",
       state_json(true, "b", "Bee", {{"a", "Ay"}, {"b", "Bee"}, {"c", "Cee"}}, true),
       true,
       {"submenu switch_brand \"Switch Brand\"", "  check brand_a \"Ay\"", "  check brand_b \"Bee\" checked",
        "  check brand_c \"Cee\""},
       {"submenu tray_active_brand \"Active Brand: Bee\"", "  check tray_brand_a \"Ay\"",
        "  check tray_brand_b \"Bee\" checked", "  check tray_brand_c \"Cee\""},
       true},
      {"an active id that matches no brand", state_json(false, "zz", "Zed", {{"a", "Ay"}}, false),
       false,
       {"submenu switch_brand \"Switch Brand\"", "  check brand_a \"Ay\""},
       {"submenu tray_active_brand \"Active Brand: Zed\"", "  check tray_brand_a \"Ay\""},
       false},
      {"a name over no brands", state_json(false, "", "Acme", {}, false),
       false,
       {"submenu switch_brand \"Switch Brand\""},
       {"submenu tray_active_brand \"Active Brand: Acme\""},
       false},
      {"no name although a brand is checked", state_json(false, "a", "", {{"a", "Ay"}}, false),
       false,
       {"submenu switch_brand \"Switch Brand\"", "  check brand_a \"Ay\" checked"},
       {"submenu tray_active_brand \"Active Brand: None\"", "  check tray_brand_a \"Ay\" checked"},
       false},
      {"duplicate ids are both listed and checked", state_json(false, "x", "One", {{"x", "One"}, {"x", "Two"}}, false),
       false,
       {"submenu switch_brand \"Switch Brand\"", "  check brand_x \"One\" checked", "  check brand_x \"Two\" checked"},
       {"submenu tray_active_brand \"Active Brand: One\"", "  check tray_brand_x \"One\" checked",
        "  check tray_brand_x \"Two\" checked"},
       false},
      {"ids match case-sensitively, names are shown verbatim",
       state_json(false, "A", "  <\xC3\x9C" "ber> & {}  ", {{"a", "Ay"}}, true),
       false,
       {"submenu switch_brand \"Switch Brand\"", "  check brand_a \"Ay\""},
       {"submenu tray_active_brand \"Active Brand:   <\xC3\x9C" "ber> & {}  \"", "  check tray_brand_a \"Ay\""},
       true},
  };
  // The rows share one running app, so each must also clear what the row before left: after the
  // three brands of the first row, the second must show Ay alone.
  for (const auto& c : cases) {
    auto outcome = push(c.state);
    ASSERT_TRUE(outcome) << c.what << ": " << outcome.error();
    EXPECT_EQ(*outcome, Json()) << c.what;
    EXPECT_EQ(new_profile_enabled(), c.new_profile_enabled) << c.what;
    EXPECT_EQ(switch_brand(), c.switch_brand) << c.what;
    EXPECT_EQ(tray_brands(), c.tray_brands) << c.what;
    EXPECT_EQ(launch_checked(), c.launch_checked) << c.what;
  }
}

TEST_F(RefreshTest, TheRestOfTheTrayMenuIsTheBuildTimeOne) {
  // Of the lines expected below, only the brand label, the brand entry and the launch check mark
  // depend on the state.
  ASSERT_TRUE(push(state_json(false, "a", "Ay", {{"a", "Ay"}}, true)));
  EXPECT_EQ(dump(tray_menu()),
            (std::vector<std::string>{
                "item tray_open_zuvo \"Open Zuvo\"", "item tray_show_companion \"Show Companion\"", "---",
                "submenu tray_active_brand \"Active Brand: Ay\"", "  check tray_brand_a \"Ay\" checked", "---",
                "check tray_launch_at_login \"Launch at Login\" checked", "item tray_settings \"Settings\u2026\"",
                "item tray_check_updates \"Check for Updates\u2026\"", "---",
                "item tray_view_profile \"View Profile\u2026\"", "item tray_sign_out \"Sign Out\"", "---",
                "item tray_quit \"Quit Zuvo\""}));
}

TEST_F(RefreshTest, NewBrandProfileFollowsEachPush) {
  // On first and off second, so code that could only enable the entry would fail at the second
  // push.
  ASSERT_TRUE(push(state_json(true, "", "", {}, false)));
  EXPECT_TRUE(new_profile_enabled());
  ASSERT_TRUE(push(state_json(false, "", "", {}, false)));
  EXPECT_FALSE(new_profile_enabled());
}

TEST_F(RefreshTest, PushingTheSameStateTwiceGivesTheSameMenus) {
  const Json state = state_json(true, "b", "Bee", {{"a", "Ay"}, {"b", "Bee"}}, true);
  ASSERT_TRUE(push(state));
  // Text dumps are compared and not the menus themselves, since the second push creates new
  // entries and a new tray menu.
  const auto bar = dump(*backend.app_menu);
  const auto tray = dump(tray_menu());
  ASSERT_TRUE(push(state));
  EXPECT_EQ(dump(*backend.app_menu), bar);
  EXPECT_EQ(dump(tray_menu()), tray);
}

TEST_F(RefreshTest, OperationsRunInTheDocumentedOrder) {
  // Leaves one brand in the submenu, which accounts for the single menu.remove expected below.
  // Clearing the log then drops the operations of this first push.
  ASSERT_TRUE(push(state_json(false, "", "", {{"old", "Old"}}, false)));
  backend.log.clear();
  // Both brand entries are created before either is appended. In the tray part the brand submenu
  // is filled before the later entries are created, the four separators come after all named
  // entries, and the tray receives the menu only once it is complete.
  ASSERT_TRUE(push(state_json(true, "a", "Ay", {{"a", "Ay"}, {"b", "Bee"}}, false)));
  EXPECT_EQ(backend.log, (std::vector<std::string>{
                             "menu.set_enabled:new_brand_profile",
                             "menu.remove:switch_brand",
                             "menu.create:brand_a",
                             "menu.create:brand_b",
                             "menu.append:switch_brand",
                             "menu.append:switch_brand",
                             "menu.create:tray_open_zuvo",
                             "menu.create:tray_show_companion",
                             "menu.create:tray_active_brand",
                             "menu.create:tray_brand_a",
                             "menu.create:tray_brand_b",
                             "menu.append:tray_active_brand",
                             "menu.append:tray_active_brand",
                             "menu.create:tray_launch_at_login",
                             "menu.create:tray_settings",
                             "menu.create:tray_check_updates",
                             "menu.create:tray_view_profile",
                             "menu.create:tray_sign_out",
                             "menu.create:tray_quit",
                             "menu.create:separator",
                             "menu.create:separator",
                             "menu.create:separator",
                             "menu.create:separator",
                             "menu.create:menu",
                             "set_tray_menu:main",
                         }));
}

// op names the backend operation to fail and after says how many matching ones succeed first. The
// remaining fields describe the menu bar once the push has stopped.
struct Failure {
  const char* op;
  int after;
  bool new_profile_enabled;
  std::vector<std::string> switch_brand;
};

TEST_F(RefreshTest, TheFirstFailureStopsTheWorkAndWhatWasDoneStaysDone) {
  const std::string kHeader = "submenu switch_brand \"Switch Brand\"";
  // Rows follow the order of the work. With after at 1, the remove row loses brand_a and fails on
  // brand_b, so brand_b stays; the append row gets brand_c in and fails on brand_d. From
  // tray_open_zuvo onwards the menu bar is finished, so both new brands are listed whichever tray
  // step fails.
  const std::vector<Failure> cases{
      {"menu.set_enabled:new_brand_profile", 0, false, {kHeader, "  check brand_a \"Ay\"", "  check brand_b \"Bee\""}},
      {"menu.remove:switch_brand", 1, true, {kHeader, "  check brand_b \"Bee\""}},
      {"menu.create:brand_d", 0, true, {kHeader}},
      {"menu.append:switch_brand", 1, true, {kHeader, "  check brand_c \"Cee\""}},
      {"menu.create:tray_open_zuvo", 0, true, {kHeader, "  check brand_c \"Cee\"", "  check brand_d \"Dee\""}},
      {"menu.create:tray_brand_d", 0, true, {kHeader, "  check brand_c \"Cee\"", "  check brand_d \"Dee\""}},
      {"menu.append:tray_active_brand", 1, true, {kHeader, "  check brand_c \"Cee\"", "  check brand_d \"Dee\""}},
      {"menu.create:separator", 3, true, {kHeader, "  check brand_c \"Cee\"", "  check brand_d \"Dee\""}},
      {"set_tray_menu:main", 0, true, {kHeader, "  check brand_c \"Cee\"", "  check brand_d \"Dee\""}},
  };
  for (const auto& c : cases) {
    // The fault armed for the row before must not hit the push that sets up this row's starting
    // point.
    backend.clear_faults();
    ASSERT_TRUE(push(state_json(false, "", "Before", {{"a", "Ay"}, {"b", "Bee"}}, false)));
    const runtime::Menu tray_before = tray_menu();
    backend.fail(c.op, "menu server busy", -1, c.after);
    // Differs from the starting state in the admin flag, name, brands and launch flag, so a step
    // that ran can be told from one that did not.
    auto outcome = push(state_json(true, "", "After", {{"c", "Cee"}, {"d", "Dee"}}, true));
    ASSERT_FALSE(outcome) << c.op;
    EXPECT_EQ(outcome.error(), "menu server busy") << c.op;
    EXPECT_EQ(new_profile_enabled(), c.new_profile_enabled) << c.op;
    EXPECT_EQ(switch_brand(), c.switch_brand) << c.op;
    // The tray keeps its previous menu whatever failed.
    EXPECT_EQ(tray_menu(), tray_before) << c.op;
    // The app's own tray object must agree with the backend and not already hold the menu that
    // failed to arrive.
    EXPECT_EQ(*app().tray("main")->menu(), tray_before) << c.op;
  }
}

TEST_F(RefreshTest, AFailedTrayBuildReleasesWhatItMade) {
  ASSERT_TRUE(push(state_json(false, "", "", {{"a", "Ay"}}, false)));
  const auto before = backend.live_menu_entries();
  // tray_quit is the last named entry to be created, so the brand submenu with its entry and the
  // other named entries already exist at this point and have to be released.
  backend.fail("menu.create:tray_quit", "busy");
  ASSERT_FALSE(push(state_json(false, "", "", {{"a", "Ay"}}, false)));
  // The menu bar's one brand entry was replaced by a new one; the half-built tray menu is gone.
  EXPECT_EQ(backend.live_menu_entries(), before);
}

// An application whose setup step installed only some of the menus.
std::unique_ptr<runtime::Runtime> start_with(runtime::HeadlessBackend& backend, runtime::SetupHook setup) {
  // A bare builder takes the place of the app's own, so the given hook is the only setup that
  // runs, and it runs during start. The callers declare the backend before the runtime, which
  // destroys the runtime first; keep that order, as the runtime is built on the backend.
  runtime::Builder builder;
  builder.setup(std::move(setup));
  auto rt = builder.build(*runtime::build_context(app::embedded_context()), backend);
  EXPECT_TRUE(rt);
  EXPECT_TRUE(backend.start(**rt));
  // *rt is the pointer inside the result and not a local variable, so it must be moved explicitly;
  // a unique_ptr cannot be copied.
  return std::move(*rt);
}

TEST(RefreshWithoutTray, TheMenuBarIsStillUpdatedAndTheCallSucceeds) {
  runtime::HeadlessBackend backend;
  auto rt = start_with(backend, [](runtime::App& app) { return app.set_menu(*app_menus::build_app_menu(app)); });
  // No tray was created, so the update has to skip the tray part and still report success.
  auto st = app_menus::update_menu_state(rt->app(), {true, "a", "Ay", {{"a", "Ay"}}, true});
  ASSERT_TRUE(st) << st.error();
  EXPECT_TRUE(backend.app_menu->find("new_brand_profile")->enabled());
  EXPECT_TRUE(backend.app_menu->find("brand_a")->checked());
  EXPECT_TRUE(ops(backend.log, "set_tray_menu").empty());
}

TEST(RefreshWithoutMenuBar, TheTrayIsStillRebuilt) {
  runtime::HeadlessBackend backend;
  auto rt = start_with(backend, [](runtime::App& app) -> Status {
    runtime::TrayOptions tray;
    // Must be main, the id to which the update sends its new menu.
    tray.id = "main";
    tray.menu = *app_menus::build_tray_menu(app);
    auto created = app.create_tray(std::move(tray));
    if (!created) return fail(created.error());
    return {};
  });
  // No menu bar was set, so there is no New Brand Profile entry or Switch Brand submenu to change,
  // and the tray label alone shows that the update went on.
  ASSERT_TRUE(app_menus::update_menu_state(rt->app(), {false, "", "Acme", {}, false}));
  EXPECT_EQ(backend.trays.at("main").menu->find("tray_active_brand")->text(), "Active Brand: Acme");
}

}  // namespace
}  // namespace zuvo::testing

namespace zuvo::testing {
namespace {

TEST_F(RefreshTest, APickedBrandIsTheEntryThatFlipsWhenTwoShareAnId) {
  // The active id is empty and matches neither brand, so both entries start unchecked.
  ASSERT_TRUE(push(state_json(false, "", "", {{"a", "First"}, {"a", "Second"}}, false)));
  for (auto menu : {*backend.app_menu->find("switch_brand"), *tray_menu().find("tray_active_brand")}) {
    auto entries = *menu.items();
    ASSERT_EQ(entries.size(), 2u);
    // Activates the second entry itself. Its id is the same as the first one's, so a lookup by id
    // could flip entries[0] instead, which the next two checks would reveal.
    runtime->menu_activated(entries[1]);
    EXPECT_FALSE(entries[0].checked()) << entries[0].id();
    EXPECT_TRUE(entries[1].checked()) << entries[1].id();
  }
}

}  // namespace
}  // namespace zuvo::testing
