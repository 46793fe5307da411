/*
 * Checks the application's menu model against a test backend that can be told to fail. Entries are
 * handles: copies refer to the same entry, so a change made through one is seen through the others
 * and in the menus that hold it. Entries are made through a factory, which may carry a page's
 * budget, and are released when the last holder goes.
 */
#include <gtest/gtest.h>

#include "support/app_fixture.hpp"

namespace zuvo::testing {
namespace {

using runtime::MenuItem;
using runtime::MenuKind;

class MenuModelTest : public AppFixture {};

TEST_F(MenuModelTest, FindsEntriesAnywhereInTheTreeAndEditsChildren) {
  auto m = app().menus();
  auto inner = m.item("inner", "Inner", true).value();
  auto sub = m.submenu("sub", "Sub", true, {inner}).value();
  auto root = m.menu({m.item("top", "Top", false, "CmdOrCtrl+T").value(), sub}).value();

  EXPECT_EQ(root.find("inner"), inner);
  EXPECT_EQ(root.find("sub")->kind(), MenuKind::Submenu);
  EXPECT_FALSE(root.find("nope"));
  EXPECT_EQ(root.find("top")->accelerator(), "CmdOrCtrl+T");

  ASSERT_TRUE(sub.remove(inner));
  EXPECT_FALSE(root.find("inner"));
  EXPECT_FALSE(sub.remove(inner));  // not a child any more
  auto check = m.check_item("c", "C", true, true).value();
  ASSERT_TRUE(sub.append(check));
  EXPECT_EQ(sub.items()->size(), 1u);
  EXPECT_FALSE(check.items());  // a check item has no children
}

TEST_F(MenuModelTest, AFailedOperationChangesNothingAndReleasesWhatWasMade) {
  auto m = app().menus();
  const auto before = backend.live_menu_entries();
  {
    auto a = m.item("a", "A", true).value();
    // Makes the backend refuse one operation on one id, so "a" is made and "b" is not.
    backend.fail("menu.create:b", "no more menus");
    auto b = m.item("b", "B", true);
    ASSERT_FALSE(b);
    EXPECT_EQ(b.error(), "no more menus");
    backend.fail("menu.set_enabled:a", "busy");
    EXPECT_FALSE(a.set_enabled(false));
    // The model keeps its old value when the backend refuses, so the two do not drift apart.
    EXPECT_TRUE(a.enabled());
  }
  // The handle to "a" went out of scope with the block, and the failed "b" left nothing behind.
  EXPECT_EQ(backend.live_menu_entries(), before);
}

TEST_F(MenuModelTest, ActivationFlipsCheckMarksAndReachesListenersInOrder) {
  auto m = app().menus();
  auto check = m.check_item("brand_x", "X", true, false).value();
  auto quit = m.predefined(runtime::Predefined::Quit, "Quit Zuvo").value();
  ASSERT_TRUE(app().set_menu(m.menu({check, quit}).value()));

  std::vector<std::string> heard;
  app().on_menu_event([&](runtime::App&, const runtime::MenuEvent& e) { heard.push_back("first " + e.id); });
  app().on_menu_event([&](runtime::App&, const runtime::MenuEvent& e) {
    // The mark is flipped before the listeners run: it starts off, and a listener already sees it
    // on.
    heard.push_back("second " + e.id + (check.checked() ? " checked" : ""));
  });
  runtime->menu_activated("brand_x");
  runtime->menu_activated(quit.id());  // predefined items are the system's, never the listeners'
  EXPECT_EQ(heard, (std::vector<std::string>{"first brand_x", "second brand_x checked"}));
}

// A page's entries take from its budget for as long as they live: their texts, pictures (scaled
// to what a menu shows) and places in menus; a change the budget cannot take changes nothing.
TEST_F(MenuModelTest, APagesEntriesTakeFromItsBudgetWhileTheyLive) {
  auto budget = std::make_shared<runtime::PageBudget>(64 * 1024);
  const runtime::Menus page(backend, {"main", std::nullopt, budget});
  auto a = page.item("a", "A", true).value();
  const auto one = budget->used();
  ASSERT_GT(one, 0u);
  {
    auto menu = page.menu({a, a}).value();
    // The menu costs something itself, as do its two places for the same entry. All of that comes
    // back when the menu goes.
    EXPECT_GT(budget->used(), 2 * one);
  }
  EXPECT_EQ(budget->used(), one);

  const std::string too_long(64 * 1024, 'x');
  // The new text is as long as the whole budget, part of which "a" already uses, so it cannot fit.
  EXPECT_EQ(a.set_text(too_long).error(), runtime::kTooMuchHeld);
  EXPECT_EQ(a.text(), "A");
  EXPECT_EQ(budget->used(), one);
  // At 160000 bytes the picture is larger than the budget. It is accepted because it is scaled
  // first, to 64×64×4 = 16384 bytes, and only that is charged.
  ASSERT_TRUE(a.set_icon(runtime::RgbaImage{200, 200, std::vector<std::uint8_t>(200 * 200 * 4, 7)}));
  EXPECT_EQ(a.icon()->width, runtime::kMenuIconSide);
  EXPECT_EQ(a.icon()->pixels, std::vector<std::uint8_t>(64 * 64 * 4, 7));
  EXPECT_EQ(budget->used(), one + 64 * 64 * 4);
  ASSERT_TRUE(a.set_icon(std::nullopt));
  EXPECT_EQ(budget->used(), one);
  // The application's own entries take from no page's budget.
  ASSERT_TRUE(app().menus().item("app", too_long, true));
}

}  // namespace
}  // namespace zuvo::testing
