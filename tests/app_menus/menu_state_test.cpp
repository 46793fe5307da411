/*
 * Checks how the JSON given to update_app_menu_state becomes an AppMenuState, first by calling
 * decode_app_menu_state directly and then through a backend call. The failing table rows start
 * from the same valid object and damage one spot, which ties the decoder's text to that spot. The
 * fixture tests then show the same text wrapped with the argument and command name, and that a
 * rejected state leaves no operation in the backend's log.
 */
#include <gtest/gtest.h>

#include "app_menus/app_menu_state.hpp"
#include "support/app_fixture.hpp"

namespace zuvo::testing {
namespace {

using app_menus::AppMenuState;
using app_menus::BrandInfo;

// Builds a new object on each call, so a test can damage it freely. The brands are out of id order
// and b occurs twice under different names, so sorting or merging by id would show up in the
// comparison below.
Json valid_state() {
  return {{"is_admin", false},
          {"active_brand_id", "b"},
          {"active_brand_name", "Bee"},
          {"brands", Json::array({{{"id", "z"}, {"name", "Zed"}}, {{"id", "b"}, {"name", "Bee"}},
                                  {{"id", "b"}, {"name", "Bee again"}}})},
          {"launch_at_login", true}};
}

TEST(MenuStateDecoding, KeepsBrandOrderAndDuplicatesAndIgnoresExtraKeys) {
  Json json = valid_state();
  // One unknown key sits at the top level and a null one inside a brand; neither may cause an
  // error or change the result.
  json["colour"] = "teal";
  json["brands"][0]["logo"] = nullptr;
  auto state = app_menus::decode_app_menu_state(json);
  ASSERT_TRUE(state) << state.error();
  EXPECT_EQ(*state, (AppMenuState{false, "b", "Bee",
                                  {BrandInfo{"z", "Zed"}, BrandInfo{"b", "Bee"}, BrandInfo{"b", "Bee again"}}, true}));
}

TEST(MenuStateDecoding, EmptyStringsAndAnEmptyBrandListAreValid) {
  Json json = valid_state();
  json["active_brand_id"] = "";
  json["active_brand_name"] = "";
  json["brands"] = Json::array();
  auto state = app_menus::decode_app_menu_state(json);
  // The streamed error() is evaluated only if the assertion fails, so it is not called on a
  // success.
  ASSERT_TRUE(state) << state.error();
  EXPECT_TRUE(state->brands.empty());
  EXPECT_EQ(state->active_brand_name, "");
}

// One row of the table: damage edits a valid object in place, error is the complete text expected,
// and what labels the row when it fails.
struct Broken {
  const char* what;
  std::function<void(Json&)> damage;
  const char* error;
};

TEST(MenuStateDecoding, EveryRuleBrokenGivesTheDecodersWords) {
  const std::vector<Broken> cases{
      {"no is_admin", [](Json& j) { j.erase("is_admin"); }, "missing field `is_admin`"},
      {"no active_brand_id", [](Json& j) { j.erase("active_brand_id"); }, "missing field `active_brand_id`"},
      {"no active_brand_name", [](Json& j) { j.erase("active_brand_name"); }, "missing field `active_brand_name`"},
      {"no brands", [](Json& j) { j.erase("brands"); }, "missing field `brands`"},
      {"no launch_at_login", [](Json& j) { j.erase("launch_at_login"); }, "missing field `launch_at_login`"},
      {"null name", [](Json& j) { j["active_brand_name"] = nullptr; }, "invalid type: null, expected a string"},
      {"null flag", [](Json& j) { j["is_admin"] = nullptr; }, "invalid type: null, expected a boolean"},
      {"text flag", [](Json& j) { j["launch_at_login"] = "yes"; },
       "invalid type: string \"yes\", expected a boolean"},
      {"number id", [](Json& j) { j["active_brand_id"] = 7; }, "invalid type: integer `7`, expected a string"},
      {"null brands", [](Json& j) { j["brands"] = nullptr; }, "invalid type: null, expected a sequence"},
      {"brands object", [](Json& j) { j["brands"] = Json::object(); }, "invalid type: map, expected a sequence"},
      {"brand not object", [](Json& j) { j["brands"][1] = "b"; },
       "invalid type: string \"b\", expected struct BrandInfo"},
      {"brand without name", [](Json& j) { j["brands"][1].erase("name"); }, "missing field `name`"},
      {"brand without id", [](Json& j) { j["brands"][2].erase("id"); }, "missing field `id`"},
      {"brand null id", [](Json& j) { j["brands"][0]["id"] = nullptr; }, "invalid type: null, expected a string"},
  };
  for (const auto& c : cases) {
    Json json = valid_state();
    c.damage(json);
    auto state = app_menus::decode_app_menu_state(json);
    // Stops the test at a row that decodes after all, because the next check needs an error to
    // read.
    ASSERT_FALSE(state) << c.what;
    EXPECT_EQ(state.error(), c.error) << c.what;
  }
  // Neither value is an object, so the text names the outer struct instead of a field. A default
  // Json is null.
  EXPECT_EQ(app_menus::decode_app_menu_state(Json(5)).error(), "invalid type: integer `5`, expected struct AppMenuState");
  EXPECT_EQ(app_menus::decode_app_menu_state(Json()).error(), "invalid type: null, expected struct AppMenuState");
}

class MenuStateCommandTest : public AppFixture {};

TEST_F(MenuStateCommandTest, ABrokenStateFailsTheCallBeforeAnyMenuIsTouched) {
  Json state = valid_state();
  state.erase("launch_at_login");
  auto outcome = backend.call("update_app_menu_state", {{"state", state}});
  // The answer has two layers. The outer one only has to hold a result, so this passes although
  // the command itself failed; the inner layer carries the error.
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->error(),
            "invalid args `state` for command `update_app_menu_state`: missing field `launch_at_login`");
  // Without any state argument the text names the missing key, not a field of the state.
  EXPECT_EQ(backend.call("update_app_menu_state", Json::object())->error(),
            "invalid args `state` for command `update_app_menu_state`: "
            "command update_app_menu_state missing required key state");
  // Covers both calls above.
  EXPECT_TRUE(backend.log.empty());
}

TEST_F(MenuStateCommandTest, AValidStateAnswersNull) {
  auto outcome = backend.call("update_app_menu_state", {{"state", valid_state()}, {"extra", 1}});
  ASSERT_TRUE(outcome);
  ASSERT_TRUE(outcome->has_value()) << outcome->error();
  EXPECT_EQ(outcome->value(), Json());
}

}  // namespace
}  // namespace zuvo::testing
