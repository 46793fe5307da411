// Menus and tray icons a page makes (plugin:menu, plugin:tray), on the headless backend: the
// arguments, who may use which rid, where activations go and what a page takes with it.
#include <gtest/gtest.h>

#include "support/app_fixture.hpp"
#include "runtime/plugins/core/page_objects.hpp"
#include "support/menu_dump.hpp"

namespace zuvo::testing {
namespace {

// The helpers call commands as the page named by the window label. That label decides which rids
// are valid, so a test using two pages has to pass it throughout.
class PageMenuTrayTest : public AppFixture {
 protected:
  // The backend's result has two layers: no answer at all, or an answer that is a value or an
  // error. All are folded into one JSON value for comparison. Nothing here waits or runs pending
  // work, so it suits commands that answer during the call.
  Json answer(std::string command, Json args = Json::object(), std::string window = "main") {
    auto got = backend.call(std::move(command), std::move(args), window);
    if (!got) return "no answer";
    return *got ? **got : Json("error: " + got->error());
  }
  // Makes an entry and answers its rid.
  std::uint64_t make(Json args, std::string window = "main") {
    // This command answers an object with the rid, id and kind. If it fails, the failure is
    // recorded and 0 is returned.
    Json made = answer("plugin:menu|new", std::move(args), window);
    EXPECT_TRUE(made.is_object()) << made;
    return made.is_object() ? made["rid"].get<std::uint64_t>() : 0;
  }
  // Reaches behind the rid to the entry itself, so a test can compare the model with what the
  // commands say. The cast is to a reference and throws if the rid belongs to something other than
  // a menu entry.
  runtime::MenuItem item(std::uint64_t rid, std::string window = "main") {
    auto held = runtime->resources().get(window, rid);
    EXPECT_TRUE(held) << held.error();
    return dynamic_cast<const runtime::core::MenuResource&>(**held).item;
  }
  // The backend records deliveries of all events in one list; this picks out one event and keeps
  // the order.
  std::vector<runtime::HeadlessBackend::Delivered> delivered(std::string_view event) const {
    std::vector<runtime::HeadlessBackend::Delivered> out;
    for (const auto& d : backend.delivered)
      if (d.event == event) out.push_back(d);
    return out;
  }
};

TEST_F(PageMenuTrayTest, BadArgumentsAreAnsweredInTheFrameworkWords) {
  // A valid rid of the wrong kind, needed to tell "not a menu item" from "invalid".
  const std::uint64_t image = answer("plugin:image|new", {{"rgba", {0, 0, 0, 255}}, {"width", 1}, {"height", 1}});
  // The expected texts are compared as beginnings, because the accelerator row gives just the part
  // before the detail. Arguments of the wrong form are named in the message, while a rid that
  // leads nowhere is reported by its number.
  const std::pair<std::pair<const char*, Json>, std::string> cases[] = {
      {{"menu|new", Json::object()},
       "invalid args `kind` for command `plugin:menu|new`: command plugin:menu|new missing required key kind"},
      {{"menu|new", {{"kind", "Radio"}}},
       "invalid args `kind` for command `plugin:menu|new`: invalid value: string \"Radio\", expected one of Menu, "
       "MenuItem, Check, Icon, Submenu, Predefined"},
      {{"menu|new", {{"kind", "MenuItem"}, {"accelerator", "Ctrl+Nope+"}}},
       "invalid args `accelerator` for command `plugin:menu|new`: "},
      {{"menu|new", {{"kind", "MenuItem"}, {"handler", -1}}},
       "invalid args `handler` for command `plugin:menu|new`: invalid value: integer `-1`, expected u64"},
      {{"menu|new", {{"kind", "Predefined"}, {"item", "launch"}}},
       "invalid args `item` for command `plugin:menu|new`: invalid value: string \"launch\", expected separator or a "
       "predefined item's name (about, quit, copy, ...)"},
      {{"menu|new", {{"kind", "Icon"}, {"icon", 999}}}, "resource id 999 is invalid"},
      {{"menu|text", {{"rid", image}}}, "resource id " + std::to_string(image) + " is not a menu item"},
      {{"menu|items", {{"rid", 999}}}, "resource id 999 is invalid"},
      {{"menu|popup", {{"rid", 999}}}, "resource id 999 is invalid"},
      {{"tray|set_visible", {{"rid", 999}, {"visible", true}}}, "resource id 999 is invalid"},
      {{"tray|new", {{"tooltip", 5}}},
       "invalid args `tooltip` for command `plugin:tray|new`: invalid type: integer `5`, expected a string"},
      {{"tray|new", {{"id", "main"}}}, "a tray with id main exists already"},
  };
  for (const auto& [call, error] : cases) {
    Json got = answer(std::string("plugin:") + call.first, call.second);
    // Stops here if the call succeeded, since reading a non-string as a string below would throw.
    ASSERT_TRUE(got.is_string()) << call.first << " " << got;
    EXPECT_TRUE(got.get<std::string>().starts_with("error: " + error)) << call.first << ": " << got;
  }
}

TEST_F(PageMenuTrayTest, MenusAreBuiltChangedAndReadBack) {
  const auto menu = make({{"kind", "Menu"}});
  const auto open = make({{"kind", "MenuItem"}, {"id", "open"}, {"text", "Open"}, {"accelerator", "CmdOrCtrl+O"}});
  const auto wrap = make({{"kind", "Check"}, {"id", "wrap"}, {"text", "Wrap"}, {"checked", true}});
  const auto sep = make({{"kind", "Predefined"}, {"item", "separator"}});
  const auto more = make({{"kind", "Submenu"}, {"id", "more"}, {"text", "More"}, {"items", {wrap}}});
  ASSERT_EQ(answer("plugin:menu|append", {{"rid", menu}, {"items", {open, more}}}), Json());
  // Position 1 puts the separator between "open" and "more". After the prepend below, the order is
  // first, open, separator, more.
  ASSERT_EQ(answer("plugin:menu|insert", {{"rid", menu}, {"items", {sep}}, {"position", 1}}), Json());
  const auto first = make({{"kind", "MenuItem"}, {"id", "first"}, {"text", "First"}, {"enabled", false}});
  ASSERT_EQ(answer("plugin:menu|prepend", {{"rid", menu}, {"items", {first}}}), Json());
  EXPECT_EQ(dump(item(menu)), (std::vector<std::string>{"item first \"First\" disabled", "item open \"Open\" [CmdOrCtrl+O]",
                                                         "---", "submenu more \"More\"", "  check wrap \"Wrap\" checked"}));

  // The same entry keeps its rid; `get` searches the submenus too.
  EXPECT_EQ(answer("plugin:menu|items", {{"rid", menu}})[1], (Json{{"rid", open}, {"id", "open"}, {"kind", "MenuItem"}}));
  EXPECT_EQ(answer("plugin:menu|get", {{"rid", menu}, {"id", "wrap"}}), (Json{{"rid", wrap}, {"id", "wrap"}, {"kind", "Check"}}));
  // Finding nothing is an answer of null and not an error.
  EXPECT_EQ(answer("plugin:menu|get", {{"rid", menu}, {"id", "none"}}), Json());

  EXPECT_EQ(answer("plugin:menu|set_text", {{"rid", open}, {"text", "Open…"}}), Json());
  EXPECT_EQ(answer("plugin:menu|text", {{"rid", open}}), "Open…");
  EXPECT_EQ(answer("plugin:menu|set_enabled", {{"rid", first}, {"enabled", true}}), Json());
  EXPECT_EQ(answer("plugin:menu|is_enabled", {{"rid", first}}), true);
  EXPECT_EQ(answer("plugin:menu|set_checked", {{"rid", wrap}, {"checked", false}}), Json());
  EXPECT_EQ(answer("plugin:menu|is_checked", {{"rid", wrap}}), false);
  EXPECT_EQ(answer("plugin:menu|is_checked", {{"rid", open}}), "error: menu item is not a check item");
  // An explicit null takes the shortcut away.
  EXPECT_EQ(answer("plugin:menu|set_accelerator", {{"rid", open}, {"accelerator", nullptr}}), Json());
  EXPECT_FALSE(item(open).accelerator());

  const std::uint64_t image = answer("plugin:image|new", {{"rgba", {0, 0, 0, 255}}, {"width", 1}, {"height", 1}});
  EXPECT_EQ(answer("plugin:menu|set_icon", {{"rid", open}, {"icon", image}}), Json());
  // The kind follows the content: a plain item becomes an Icon once it has a picture, and keeps
  // its rid.
  EXPECT_EQ(answer("plugin:menu|items", {{"rid", menu}})[1]["kind"], "Icon");
  EXPECT_EQ(answer("plugin:menu|set_icon", {{"rid", wrap}, {"icon", image}}),
            "error: menu item cannot carry an icon: only plain items can");

  EXPECT_EQ(answer("plugin:menu|remove", {{"rid", menu}, {"item", sep}}), Json());
  // Answers the entry that was taken out, so the page can still use it. A position past the end
  // takes nothing out and answers null.
  EXPECT_EQ(answer("plugin:menu|remove_at", {{"rid", menu}, {"position", 0}}),
            (Json{{"rid", first}, {"id", "first"}, {"kind", "MenuItem"}}));
  EXPECT_EQ(answer("plugin:menu|remove_at", {{"rid", menu}, {"position", 9}}), Json());
  EXPECT_EQ(dump(item(menu)), (std::vector<std::string>{"item open \"Open…\"", "submenu more \"More\"", "  check wrap \"Wrap\""}));

  // No loops, no menu inside a menu.
  EXPECT_EQ(answer("plugin:menu|append", {{"rid", wrap}, {"items", {open}}}), "error: menu item has no children");
  // A submenu inside itself would have no end when it is shown or searched, so this is refused
  // before anything changes.
  EXPECT_EQ(answer("plugin:menu|append", {{"rid", more}, {"items", {more}}}), "error: a submenu cannot hold itself");
  EXPECT_EQ(answer("plugin:menu|append", {{"rid", more}, {"items", {menu}}}),
            "error: a menu cannot be an entry of another menu: make it a submenu");
}

// An entry may sit in several menus, and twice in one: every place shows it, and a change shows
// everywhere.
TEST_F(PageMenuTrayTest, AnEntryMayBeSharedBetweenMenus) {
  const auto shared = make({{"kind", "MenuItem"}, {"id", "s"}, {"text", "S"}});
  // The same rid twice in one list is allowed and gives two places for a single entry.
  const auto one = make({{"kind", "Menu"}, {"items", {shared, shared}}});
  const auto two = make({{"kind", "Submenu"}, {"id", "two"}, {"text", "Two"}, {"items", {shared}}});
  // Changed after both menus were built, which shows that they hold the entry itself and not a
  // copy of its text.
  ASSERT_EQ(answer("plugin:menu|set_text", {{"rid", shared}, {"text", "Shared"}}), Json());
  EXPECT_EQ(dump(item(one)), (std::vector<std::string>{"item s \"Shared\"", "item s \"Shared\""}));
  EXPECT_EQ(dump(item(two)), (std::vector<std::string>{"submenu two \"Two\"", "  item s \"Shared\""}));
  // Removing takes out one place: the first.
  ASSERT_EQ(answer("plugin:menu|remove", {{"rid", one}, {"item", shared}}), Json());
  EXPECT_EQ(dump(item(one)), (std::vector<std::string>{"item s \"Shared\""}));
  // Taking one place out of the first menu left the entry in the second untouched.
  EXPECT_EQ(answer("plugin:menu|get", {{"rid", two}, {"id", "s"}})["rid"], shared);
}

// These include the "error: " that the helper puts in front, so they can be compared with its
// result directly.
constexpr std::string_view kTooDeep = "error: a menu may nest entries at most 16 levels deep";
constexpr std::string_view kTooLarge = "error: a menu may show at most 4096 entries, each counted as often as it appears";

// Each submenu holds the previous one twice: what it shows doubles with every level. The chain is
// refused once it would show too much, and every answer comes at once.
TEST_F(PageMenuTrayTest, DoublySharedSubmenusAreRefusedOnceTheyShowTooMuch) {
  std::uint64_t last = make({{"kind", "MenuItem"}, {"id", "leaf"}});
  // Stays 0 if no level is refused, which ends the loop at level 30 and fails the check after it.
  int refused_at = 0;
  // Level n shows 2 × (what level n-1 shows + 1) entries: 2, 6, 14 and so on up to 4094 at level
  // 11, the last that fits below 4096.
  for (int level = 1; level <= 30 && !refused_at; ++level) {
    const Json got = answer("plugin:menu|new", {{"kind", "Submenu"}, {"items", {last, last}}});
    if (got.is_object()) {
      last = got["rid"];
      continue;
    }
    EXPECT_EQ(got, kTooLarge);
    refused_at = level;
  }
  EXPECT_EQ(refused_at, 12) << "2, 6, 14, … entries: level 12 would show 8190";
  // `last` is still the level 11 submenu. A search for an id that is absent has to get through all
  // it holds without finding an early way out.
  EXPECT_EQ(answer("plugin:menu|get", {{"rid", last}, {"id", "none"}}), Json());
  EXPECT_EQ(answer("plugin:menu|get", {{"rid", last}, {"id", "leaf"}})["id"], "leaf");
}

// The bounds hold for every menu an entry is in, however the entry got there, and free up again
// when an entry is taken out.
TEST_F(PageMenuTrayTest, DepthAndSizeAreBoundedForEveryMenuAnEntryIsIn) {
  // A chain of submenus: chain[k] holds chain[k-1]; chain[0] holds one item.
  std::vector<std::uint64_t> chain{make({{"kind", "Submenu"}, {"items", {make({{"kind", "MenuItem"}})}}})};
  // After the loop chain[15] is 16 levels deep, the most allowed. One more holder makes 17,
  // whether it is a submenu or a menu.
  for (int level = 2; level <= 16; ++level) chain.push_back(make({{"kind", "Submenu"}, {"items", {chain.back()}}}));
  EXPECT_EQ(answer("plugin:menu|new", {{"kind", "Submenu"}, {"items", {chain.back()}}}), kTooDeep);
  EXPECT_EQ(answer("plugin:menu|new", {{"kind", "Menu"}, {"items", {chain.back()}}}), kTooDeep);
  // Deeper at the bottom is deeper at the top.
  const auto pair = make({{"kind", "Submenu"}, {"items", {make({{"kind", "MenuItem"}})}}});
  // chain[0] alone would be only 2 levels deep with this. It is refused because chain[15], fifteen
  // holders further up, would become 17.
  EXPECT_EQ(answer("plugin:menu|append", {{"rid", chain[0]}, {"items", {pair}}}), kTooDeep);
  // Cuts the chain below its top. chain[14] is then the highest holder at 15 levels, so the same
  // append makes 16 and is accepted.
  ASSERT_EQ(answer("plugin:menu|remove", {{"rid", chain[15]}, {"item", chain[14]}}), Json());
  EXPECT_EQ(answer("plugin:menu|append", {{"rid", chain[0]}, {"items", {pair}}}), Json());

  // A 64-entry submenu shows 65 entries in each place: 62 places in `inner` show 4030, `outer`
  // shows those, `inner` itself and one item: 4032. A 63rd place fits `inner` (4095) but not `outer`.
  std::vector<std::uint64_t> items;
  for (int i = 0; i < 64; ++i) items.push_back(make({{"kind", "MenuItem"}}));
  const auto wide = make({{"kind", "Submenu"}, {"items", items}});
  // 62 places for one and the same submenu, so few entries exist while many are shown.
  const auto inner = make({{"kind", "Submenu"}, {"items", std::vector<std::uint64_t>(62, wide)}});
  const auto outer = make({{"kind", "Submenu"}, {"items", {inner, make({{"kind", "MenuItem"}})}}});
  // `outer` would show 4095 + 2 = 4097 entries, one too many, although the command names only
  // `inner`.
  EXPECT_EQ(answer("plugin:menu|insert", {{"rid", inner}, {"items", {wide}}, {"position", 0}}), kTooLarge);
  EXPECT_EQ(answer("plugin:menu|append", {{"rid", outer}, {"items", {wide}}}), kTooLarge);
  // This leaves 61 × 65 = 3965 entries in `inner` and 3967 in `outer`. Adding the 65 of `wide`
  // gives 4032, which fits.
  EXPECT_EQ(answer("plugin:menu|remove_at", {{"rid", inner}, {"position", 0}})["rid"], wide);
  EXPECT_EQ(answer("plugin:menu|append", {{"rid", outer}, {"items", {wide}}}), Json());
}

// What the page holds counts wherever it holds it: a picture given to a menu entry or a tray icon
// is kept there, scaled to what a menu (64×64) or the tray (128×128) can show, after the image's
// rid is closed.
TEST_F(PageMenuTrayTest, TheBudgetCountsPicturesInMenuEntriesAndTrayIcons) {
  auto held = [&] { return runtime->resources().held_bytes("main"); };
  const std::uint64_t dot = answer("plugin:image|new", {{"rgba", {0, 0, 0, 255}}, {"width", 1}, {"height", 1}});
  const auto entry = make({{"kind", "Icon"}, {"id", "e"}});
  const auto menu = make({{"kind", "Menu"}, {"items", {entry}}});
  // The tray icon starts with the 1×1 picture, which accounts for 4 bytes of what is held.
  const Json tray = answer("plugin:tray|new", {{"icon", dot}, {"menu", menu}});
  ASSERT_TRUE(tray.is_object()) << tray;
  // Measured with the dot, the entry, the menu and the tray icon in place, so the differences
  // below come from the larger picture alone.
  const auto before = held();

  const std::uint64_t image =
      answer("plugin:image|new", {{"rgba", std::vector<int>(200 * 100 * 4, 9)}, {"width", 200}, {"height", 100}});
  ASSERT_EQ(answer("plugin:menu|set_icon", {{"rid", entry}, {"icon", image}}), Json());
  ASSERT_EQ(answer("plugin:tray|set_icon", {{"rid", tray["rid"]}, {"icon", image}}), Json());
  // Lets go of the 80000-byte original; from here on only the scaled copies count.
  ASSERT_EQ(answer("plugin:resources|close", {{"rid", image}}), Json());
  // Scaling keeps the proportions, so 200×100 becomes 64×32 in the menu and 128×64 in the tray.
  // That is 8192 + 32768 bytes, less the 4 of the dot the tray icon no longer shows: 40956.
  EXPECT_EQ(held() - before, 64u * 32 * 4 + 128 * 64 * 4 - 4);
  EXPECT_EQ(item(entry).icon()->width, 64u);
  EXPECT_EQ(backend.trays.at(tray["id"]).icon.height, 64u);

  // The entry's rid closed, the entry is still in the tray's menu, with its picture.
  ASSERT_EQ(answer("plugin:resources|close", {{"rid", entry}}), Json());
  EXPECT_EQ(held() - before, 64u * 32 * 4 + 128 * 64 * 4 - 4);
  // The tray icon holds the menu, and the menu holds the entry. The picture in the entry is
  // released when the last of these holders has gone.
  ASSERT_EQ(answer("plugin:resources|close", {{"rid", tray["rid"]}}), Json());
  ASSERT_EQ(answer("plugin:resources|close", {{"rid", menu}}), Json());
  ASSERT_EQ(answer("plugin:resources|close", {{"rid", dot}}), Json());
  EXPECT_EQ(held(), 0u) << "nothing is left once the page let go of everything";
}

TEST_F(PageMenuTrayTest, RidsBelongToTheirPageAndCloseForGood) {
  const auto menu = make({{"kind", "Menu"}});
  EXPECT_EQ(answer("plugin:menu|items", {{"rid", menu}}, "tray"), "error: resource id " + std::to_string(menu) + " is invalid");
  const Json tray = answer("plugin:tray|new", {{"id", "mine"}});
  ASSERT_TRUE(tray.is_object()) << tray;
  // Looking up another page's tray icon answers null, just as for one that does not exist, while
  // removing it is an error.
  EXPECT_EQ(answer("plugin:tray|get_by_id", {{"id", "mine"}}, "tray"), Json());
  EXPECT_EQ(answer("plugin:tray|get_by_id", {{"id", "main"}}), Json());  // the application's is not the page's
  EXPECT_EQ(answer("plugin:tray|remove_by_id", {{"id", "mine"}}, "tray"),
            "error: no tray icon with id mine made by this page");
  // The lookup gives the rid from creation and not a new one, so there is one rid to close.
  EXPECT_EQ(answer("plugin:tray|get_by_id", {{"id", "mine"}}), tray["rid"]);

  EXPECT_EQ(answer("plugin:resources|close", {{"rid", menu}}), Json());
  EXPECT_EQ(answer("plugin:menu|items", {{"rid", menu}}), "error: resource id " + std::to_string(menu) + " is invalid");
  EXPECT_EQ(answer("plugin:resources|close", {{"rid", tray["rid"]}}), Json());
  // Closing the rid of a tray icon also takes the icon off the screen; the application's own
  // stays.
  EXPECT_FALSE(backend.trays.contains("mine"));
  EXPECT_TRUE(backend.trays.contains("main"));
}

TEST_F(PageMenuTrayTest, ActivationsReachTheMakingPageOnlyAndNeverTheApplication) {
  // An id of the application's own: chosen from the page's menu, it must not quit.
  const auto quit = make({{"kind", "MenuItem"}, {"id", "tray_quit"}, {"text", "Quit?"}, {"handler", 7}});
  const auto check = make({{"kind", "Check"}, {"id", "c"}, {"handler", 8}});
  // Has no handler, so choosing it reaches nobody. Only two deliveries are expected from the three
  // activations.
  const auto silent = make({{"kind", "MenuItem"}, {"id", "s"}});
  // The entry itself is passed and not its id. The id equals one of the application's, so the id
  // alone could not tell whose entry was chosen.
  runtime->menu_activated(item(quit));
  runtime->menu_activated(item(check));
  runtime->menu_activated(item(silent));
  // Deliveries to pages are queued for the UI thread, so they have to be run before they are
  // counted.
  backend.run_pending();
  EXPECT_FALSE(backend.exit_code);
  // Nothing was broadcast: the events went to one page each and appear in the list of deliveries
  // instead.
  EXPECT_TRUE(backend.emitted.empty());
  EXPECT_TRUE(item(check).checked());
  const auto got = delivered(runtime::kMenuEvent);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].webview, "main");
  // "channel" carries back the handler number given at creation, by which the page finds its
  // callback.
  EXPECT_EQ(got[0].payload, (Json{{"channel", 7}, {"id", "tray_quit"}}));
  EXPECT_EQ(got[1].payload, (Json{{"channel", 8}, {"id", "c"}}));

  const Json tray = answer("plugin:tray|new", {{"id", "t"}, {"handler", 3}, {"tooltip", "Hi"}}, "tray");
  ASSERT_TRUE(tray.is_object()) << tray;
  // The kind of event and the button state are left at their defaults, which arrive below as
  // "Click" and "Up".
  runtime::TrayIconEvent click;
  click.id = "t";
  click.button = runtime::MouseButton::Right;
  click.position = {10, 20};
  runtime->tray_icon_event(click);
  const auto clicks = delivered(runtime::kTrayIconEvent);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].webview, "tray");
  EXPECT_EQ(clicks[0].payload, (Json{{"channel", 3}, {"id", "t"}, {"type", "Click"}, {"button", "Right"},
                                     {"buttonState", "Up"}, {"position", {{"x", 10.0}, {"y", 20.0}}}}));
}

TEST_F(PageMenuTrayTest, TrayIconsChangeAsAsked) {
  const auto menu = make({{"kind", "Menu"}});
  // Without an icon the tray shows the application's own, and without an id one is generated, as
  // the checks below confirm.
  const Json tray = answer("plugin:tray|new", {{"menu", menu}, {"iconAsTemplate", true}});
  ASSERT_TRUE(tray.is_object()) << tray;
  const Json rid = tray["rid"];
  const std::string id = tray["id"];
  EXPECT_TRUE(id.starts_with("page-tray-"));
  // Looks the tray icon up anew on each call, so later checks see its current state. It throws if
  // the icon has gone.
  const auto& state = [&]() -> const runtime::TrayLook& { return backend.trays.at(id); };
  EXPECT_EQ(state().icon.pixels, app().context().default_window_icon.pixels);
  EXPECT_EQ(state().menu, item(menu));
  const std::uint64_t image = answer("plugin:image|new", {{"rgba", {1, 2, 3, 4}}, {"width", 1}, {"height", 1}});
  const std::pair<const char*, Json> changes[] = {
      {"set_tooltip", {{"tooltip", "Tip"}}},       {"set_title", {{"title", "T"}}},
      {"set_visible", {{"visible", false}}},       {"set_show_menu_on_left_click", {{"onLeft", false}}},
      {"set_icon_with_as_template", {{"icon", image}, {"asTemplate", false}}},
      {"set_temp_dir_path", {{"path", "/tmp"}}},   {"set_menu", {{"menu", nullptr}}},
  };
  // Taken by value and not by reference, because the rid is added to the arguments here while the
  // table is constant.
  for (auto [command, args] : changes) {
    args["rid"] = rid;
    EXPECT_EQ(answer(std::string("plugin:tray|") + command, args), Json()) << command;
  }
  EXPECT_EQ(state().tooltip, "Tip");
  EXPECT_EQ(state().title, "T");
  EXPECT_FALSE(state().visible);
  EXPECT_FALSE(state().show_menu_on_left_click);
  EXPECT_FALSE(state().icon_as_template);
  EXPECT_EQ(state().icon.pixels, (std::vector<std::uint8_t>{1, 2, 3, 4}));
  EXPECT_FALSE(state().menu);
  const auto check = make({{"kind", "Check"}});
  EXPECT_EQ(answer("plugin:tray|set_menu", {{"rid", rid}, {"menu", check}}),
            "error: invalid args `menu` for command `plugin:tray|set_menu`: a tray icon's menu must be a menu or a submenu");
  // Removing by id also ends the rid: the next command that uses it is refused as invalid.
  EXPECT_EQ(answer("plugin:tray|remove_by_id", {{"id", id}}), Json());
  EXPECT_FALSE(backend.trays.contains(id));
  EXPECT_EQ(answer("plugin:tray|set_visible", {{"rid", rid}, {"visible", true}}),
            "error: resource id " + rid.dump() + " is invalid");
}

TEST_F(PageMenuTrayTest, APageMenuStandsInForTheMenuBarUntilTheNextMenuState) {
  // Kept for comparison: the application's menu bar has to come back unchanged once the page's is
  // replaced.
  const auto own = runtime->menu_bars().app_menu();
  ASSERT_TRUE(own);
  const auto menu = answer("plugin:menu|create_default")["rid"].get<std::uint64_t>();
  std::vector<std::string> titles;
  // Held in a variable so the list outlives the loop; a range taken from a temporary could be gone
  // before the first step.
  const auto groups = item(menu).items();
  for (const auto& group : *groups) titles.push_back(group.text());
  EXPECT_EQ(titles, (std::vector<std::string>{"File", "Edit", "Window", "Help"}));
  ASSERT_EQ(answer("plugin:menu|set_as_app_menu", {{"rid", menu}}), Json());
  EXPECT_EQ(backend.app_menu, item(menu));
  EXPECT_EQ(answer("plugin:menu|set_as_help_menu_for_nsapp", {{"rid", menu}}), "error: menu item is not a submenu");
  // Index 3 is "Help" in the order checked above. The whole menu was just refused for this role
  // because a submenu is required.
  const Json help = answer("plugin:menu|items", {{"rid", menu}})[3];
  EXPECT_EQ(answer("plugin:menu|set_as_help_menu_for_nsapp", {{"rid", help["rid"]}}), Json());
  EXPECT_EQ(answer("plugin:menu|set_as_windows_menu_for_nsapp", {{"rid", help["rid"]}}), Json());

  const Json state = {{"is_admin", true}, {"active_brand_id", ""}, {"active_brand_name", ""},
                      {"brands", Json::array()}, {"launch_at_login", false}};
  // A new menu state puts the application's own bar back in place of the page's.
  ASSERT_EQ(answer("update_app_menu_state", {{"state", state}}), Json());
  EXPECT_EQ(backend.app_menu, *own);
  // The refresh worked on the application's own menu bar, not the page's.
  EXPECT_TRUE(own->find("new_brand_profile")->enabled());
}

TEST_F(PageMenuTrayTest, APageTakesItsMenusAndTrayIconsWithIt) {
  const auto own = runtime->menu_bars().app_menu();
  // One menu serves both as the application's menu bar and as the window's menu, so the reset has
  // to undo both uses.
  const auto bar = make({{"kind", "Menu"}});
  const auto context = make({{"kind", "Menu"}});
  ASSERT_EQ(answer("plugin:menu|set_as_app_menu", {{"rid", bar}}), Json());
  ASSERT_EQ(answer("plugin:menu|set_as_window_menu", {{"rid", bar}}), Json());
  ASSERT_EQ(answer("plugin:menu|popup", {{"rid", context}, {"at", {{"x", 5}, {"y", 6}}}}), Json());
  ASSERT_TRUE(backend.popup);
  EXPECT_EQ(backend.popup->window, "main");
  EXPECT_EQ(backend.popup->at, (runtime::PixelPoint{5, 6}));
  ASSERT_TRUE(answer("plugin:tray|new", {{"id", "gone"}}).is_object());
  // Belongs to the other page and is shown in the other window. It has to survive the reset of
  // "main".
  const auto kept = make({{"kind", "Menu"}}, "tray");
  ASSERT_EQ(answer("plugin:menu|set_as_window_menu", {{"rid", kept}, {"label", "tray"}}, "tray"), Json());

  runtime->page_reset("main");
  EXPECT_FALSE(backend.popup) << "the page's context menu closes with it";
  // The bar falls back to the application's own and is not left empty.
  EXPECT_EQ(backend.app_menu, *own);
  EXPECT_FALSE(backend.window_menus.contains("main"));
  EXPECT_TRUE(backend.window_menus.contains("tray"));
  EXPECT_FALSE(backend.trays.contains("gone"));
  EXPECT_TRUE(backend.trays.contains("main"));
  EXPECT_EQ(runtime->resources().count("main"), 0u);
  EXPECT_EQ(runtime->resources().count("tray"), 1u);
}

TEST_F(PageMenuTrayTest, RegisteredPagesHearTheThemeChange) {
  // Registration counts for the calling page alone. "main" does not register, so a single delivery
  // is expected.
  ASSERT_EQ(answer("plugin:app|register_listener", {{"event", "theme-changed"}, {"handler", 2}}, "tray"), Json());
  runtime->theme_changed(runtime::Theme::Dark);
  const auto got = delivered(runtime::kThemeChangedEvent);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].webview, "tray");
  EXPECT_EQ(got[0].payload, "dark");
}

}  // namespace
}  // namespace zuvo::testing
