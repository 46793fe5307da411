/*
 * Checks which commands a page may call, first by asking runtime::check_call directly, then by
 * sending calls through the fixture's backend. A decision takes the command name, the label of the
 * calling window and whether the origin is Own or Foreign. Backend calls come back in two layers:
 * the outer says whether an answer came, the inner holds a value or an error text. The last test
 * reads the embedded capabilities and calls each plug-in command listed there, which ties the
 * grants to their handlers.
 */
#include <gtest/gtest.h>

#include <set>

#include "support/app_fixture.hpp"

namespace zuvo::testing {
namespace {

using runtime::CallOrigin;

struct AclCase {
  const char* command;
  const char* window;
  CallOrigin origin;
  bool allowed;
};

class AclTest : public AppFixture {};

TEST_F(AclTest, DecidesEveryKindOfCall) {
  // Neighbouring rows differ in one input to show what decides. plugin:event|listen passes from
  // main, fails from some-other-window, and fails from main again once the origin is Foreign.
  const AclCase cases[] = {
      {"copy_text_to_clipboard", "main", CallOrigin::Own, true},
      {"update_app_menu_state", "tray", CallOrigin::Own, true},
      {"sign_out", "some-other-window", CallOrigin::Own, true},  // own commands run in any window
      {"plugin:window|hide", "main", CallOrigin::Own, true},
      {"plugin:window|hide", "tray", CallOrigin::Own, true},
      {"plugin:window|is_visible", "tray", CallOrigin::Own, true},
      {"plugin:event|listen", "main", CallOrigin::Own, true},
      {"plugin:shell|open", "main", CallOrigin::Own, true},
      {"plugin:deep-link|get_current", "main", CallOrigin::Own, true},
      {"plugin:app|version", "tray", CallOrigin::Own, true},
      {"plugin:window|show", "main", CallOrigin::Own, false},
      {"plugin:window|set_focus", "main", CallOrigin::Own, false},
      {"plugin:webview|navigate", "main", CallOrigin::Own, false},
      {"plugin:updater|check", "main", CallOrigin::Own, false},
      {"plugin:store|get", "main", CallOrigin::Own, false},
      {"plugin:launch-at-login|enable", "main", CallOrigin::Own, false},
      {"plugin:deep-link|register", "main", CallOrigin::Own, false},
      {"plugin:shell|execute", "main", CallOrigin::Own, false},
      {"plugin:event|listen", "some-other-window", CallOrigin::Own, false},
      {"copy_text_to_clipboard", "main", CallOrigin::Foreign, false},
      {"sign_out", "main", CallOrigin::Foreign, false},
      {"no_such_command", "main", CallOrigin::Foreign, false},
      {"plugin:window|hide", "main", CallOrigin::Foreign, false},
      {"plugin:event|listen", "main", CallOrigin::Foreign, false},
  };
  for (const auto& c : cases) {
    // This asks for the decision without running the command, so sign_out can stand in the table.
    auto decision = runtime::check_call(app().context().acl, c.command, c.window, c.origin);
    EXPECT_EQ(decision.has_value(), c.allowed) << c.command << " in " << c.window;
    // The error is read only when there is one. A call that was wrongly allowed has already been
    // reported by the line above.
    if (!c.allowed && !decision) {
      EXPECT_EQ(decision.error(), std::string("Command ") + c.command + " not allowed by ACL");
    }
  }
}

TEST_F(AclTest, CommandsGrantedTwiceHaveTwoGrants) {
  const auto& acl = app().context().acl;
  // The counts are grants, not windows or calls: emit and listen are each granted twice, unlisten
  // once.
  EXPECT_EQ(acl.grants("plugin:event|emit")->size(), 2u);
  EXPECT_EQ(acl.grants("plugin:event|listen")->size(), 2u);
  EXPECT_EQ(acl.grants("plugin:event|unlisten")->size(), 1u);
  // A command without a grant yields a null pointer, not an empty list, so callers must test
  // before reading the size.
  EXPECT_EQ(acl.grants("plugin:window|show"), nullptr);
}

TEST_F(AclTest, RefusedCallsNeverRunAndTheCallerMayGoOn) {
  auto refused = backend.call("sync_brand_selection", {{"brandId", "b1"}}, "main", CallOrigin::Foreign);
  // Both layers are checked: an answer arrived, and that answer is a failure.
  ASSERT_TRUE(refused && !*refused);
  EXPECT_EQ(refused->error(), "Command sync_brand_selection not allowed by ACL");
  EXPECT_TRUE(backend.emitted.empty());

  auto shown = backend.call("plugin:window|show", Json::object(), "main");
  EXPECT_EQ(shown->error(), "Command plugin:window|show not allowed by ACL");

  // The same command and arguments now succeed without the Foreign origin, so the earlier refusals
  // left nothing behind that blocks the page.
  auto allowed = backend.call("sync_brand_selection", {{"brandId", "b1"}});
  EXPECT_TRUE(allowed && *allowed);
}

TEST_F(AclTest, ShellOpensOnlyWhatItsPatternAccepts) {
  const std::pair<const char*, bool> addresses[] = {
      {"https://zuvo.example/help", true}, {"http://x", true},          {"mailto:team", true},
      {"tel:0123", true},                  {"zuvo://anything/at?all", true}, {"ftp://files.example", false},
      {"file:///etc/passwd", false},       {"mailto:", false},          {"https://", false},
      {"javascript:alert(1)", false},
  };
  for (const auto& [address, opens] : addresses) {
    // Cleared for each address, so the size below counts what this one call opened.
    backend.opened_externally.clear();
    auto outcome = backend.call("plugin:shell|open", {{"path", address}});
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->has_value(), opens) << address;
    // The answer and the effect must agree: a refused address may not reach the opener, and an
    // accepted one reaches it once.
    EXPECT_EQ(backend.opened_externally.size(), opens ? 1u : 0u) << address;
  }
}

// Every plug-in command a page is granted has a handler: called without arguments it answers,
// and never "not found".
TEST_F(AclTest, EveryGrantedPluginCommandIsAnswered) {
  // The names come from the embedded capabilities, so a newly granted command is covered without
  // editing this test. The set folds commands granted more than once into one call.
  const Json capabilities = Json::parse(app::embedded_context().capabilities_json);
  std::set<std::string> commands;
  for (const auto& capability : capabilities.at("capabilities"))
    for (const auto& permission : capability.at("permissions"))
      for (const auto& command : permission.at("commands"))
        if (command.get<std::string>().starts_with("plugin:")) commands.insert(command);
  // A floor on the count keeps the loop below from passing on an empty or nearly empty set.
  ASSERT_GT(commands.size(), 90u);
  for (const auto& command : commands) {
    // Empty arguments make many commands fail, which is fine here: the one failure not accepted is
    // the text for a missing handler.
    auto outcome = backend.call(command, Json::object());
    ASSERT_TRUE(outcome.has_value()) << command;
    if (!*outcome) {
      EXPECT_NE(outcome->error(), "Command " + command + " not found");
    }
  }
  // An ungranted name is stopped before the handler lookup, so it reads "not allowed" even though
  // no such command exists.
  EXPECT_EQ(backend.call("plugin:menu|nope", Json::object())->error(), "Command plugin:menu|nope not allowed by ACL");
}

}  // namespace
}  // namespace zuvo::testing
