/*
 * Exercises the built-in plug-in commands the way a page reaches them, through the fixture's
 * backend, and the table lookup beneath them with a small plug-in of its own. Most tests use
 * answer(), which folds value, error and silence into one Json to compare. Listener tests register
 * through one command, cause an event through the app or the runtime, then count
 * backend.delivered. That list keeps growing within a test, so later counts include earlier
 * deliveries.
 */
#include <gtest/gtest.h>

#include "platform/platform.hpp"
#include "runtime/core_plugins.hpp"
#include "runtime/plugin_table.hpp"
#include "support/app_fixture.hpp"

namespace zuvo::testing {
namespace {

using runtime::PluginCall;
using runtime::PluginCommand;

// Sample handler with one required and one optional argument. Despite its name, count is a
// boolean: true adds "!", false adds "?", and absent or null adds nothing, so "hi" with true gives
// "hi!". The first argument that cannot be decoded ends the call with its error.
Result<Json> echo_key(runtime::App&, const PluginCall& call) {
  auto text = call.get("text", runtime::decode::string);
  if (!text) return fail(text.error());
  auto count = call.get_optional("count", runtime::decode::boolean);
  if (!count) return fail(count.error());
  return Json(*text + (*count ? (**count ? "!" : "?") : ""));
}

// The table has static storage, so pointers to its entries stay valid and can be compared by
// address.
constexpr PluginCommand kEcho[] = {{"echo", echo_key}};

class CorePluginsTest : public AppFixture {
 protected:
  // Sends one call as the given window and flattens the outcome: the value itself, "error: " plus
  // the text on failure, or "no answer" if nothing came back. A command that succeeds without a
  // value compares equal to Json().
  Json answer(std::string command, Json args = Json::object(), std::string window = "main") {
    auto got = backend.call(std::move(command), std::move(args), window);
    if (!got) return "no answer";
    return *got ? **got : Json("error: " + got->error());
  }
};

TEST_F(CorePluginsTest, TablesFindCommandsAndQuoteTheFullName) {
  // The lookup returns the table's own entry and needs the whole name; the prefix "ech" finds
  // nothing.
  EXPECT_EQ(runtime::find_plugin_command(kEcho, "echo"), &kEcho[0]);
  EXPECT_EQ(runtime::find_plugin_command(kEcho, "ech"), nullptr);

  runtime::TablePlugin plugin("demo", kEcho);
  // Runs one command on the plug-in directly, without the backend. The Invoke carries the full
  // name, which error texts quote, while invoke() gets the short name for the lookup. The
  // responder fills `out` before invoke() returns, because echo_key answers at once.
  auto run = [&](std::string command, Json args) -> std::optional<Result<Json>> {
    std::optional<Result<Json>> out;
    runtime::Invoke call{{"plugin:demo|" + command, std::move(args), "main", "main"},
                         runtime::Responder([&](Result<Json> r) { out = std::move(r); })};
    // A false return means the table has no such command, which becomes an empty optional,
    // distinct from a command that ran and failed.
    if (!plugin.invoke(app(), command, call)) return std::nullopt;
    return out;
  };
  EXPECT_EQ(**run("echo", {{"text", "hi"}}), "hi");
  EXPECT_EQ(**run("echo", {{"text", "hi"}, {"count", true}}), "hi!");
  EXPECT_EQ(**run("echo", {{"text", "hi"}, {"count", nullptr}}), "hi");
  EXPECT_EQ(run("echo", {{"text", "hi"}, {"count", 1}})->error(),
            "invalid args `count` for command `plugin:demo|echo`: invalid type: integer `1`, expected a boolean");
  // Arguments that are an array have no keys, so this reads as a missing key and not as a wrong
  // type.
  EXPECT_EQ(run("echo", Json::array())->error(),
            "invalid args `text` for command `plugin:demo|echo`: command plugin:demo|echo missing required key text");
  EXPECT_FALSE(run("other", Json::object()));
}

TEST_F(CorePluginsTest, AppAnswers) {
  const auto& c = app().config();
  // Expected values come from the running configuration where there is one, so a new version or
  // name needs no change here. bundle_type depends on the platform the tests are built for.
  const std::pair<const char*, Json> cases[] = {
      {"version", c.version},
      {"name", c.product_name},
      {"identifier", c.identifier},
      {"runtime_version", std::string(runtime::kRuntimeVersion)},
      {"bundle_type", platform::this_platform().update_target == "darwin" ? "app" : "directory"},
      {"supports_multiple_windows", false},
  };
  for (const auto& [command, expected] : cases) EXPECT_EQ(answer(std::string("plugin:app|") + command), expected);
}

TEST_F(CorePluginsTest, AppListenersAreForTheDocumentedEventsOnly) {
  // Success is a null value. The two pages register for different events, main for shown and tray
  // for hidden, which the delivery counts below rely on.
  EXPECT_EQ(answer("plugin:app|register_listener", {{"event", "window-shown"}, {"handler", 4}}), Json());
  EXPECT_EQ(answer("plugin:app|register_listener", {{"event", "window-hidden"}, {"handler", 5}}, "tray"), Json());
  // One row for each way to fail: an event outside the three names, a negative handler, and a
  // missing event.
  const std::pair<Json, std::string> refused[] = {
      {{{"event", "window-moved"}, {"handler", 1}},
       "invalid args `event` for command `plugin:app|register_listener`: invalid value: string \"window-moved\", "
       "expected one of window-shown, window-hidden, theme-changed"},
      {{{"event", "window-shown"}, {"handler", -2}},
       "invalid args `handler` for command `plugin:app|register_listener`: invalid value: integer `-2`, expected u64"},
      {{{"handler", 1}},
       "invalid args `event` for command `plugin:app|register_listener`: command plugin:app|register_listener missing "
       "required key event"},
  };
  for (const auto& [args, error] : refused) EXPECT_EQ(answer("plugin:app|register_listener", args), "error: " + error);

  // Registered listeners hear the runtime's app-level events, and pages cannot forge them.
  ASSERT_TRUE(app().emit("app:window-shown", "main"));
  // One delivery, to main: tray is listening for window-hidden, not for this event.
  ASSERT_EQ(backend.delivered.size(), 1u);
  EXPECT_EQ(backend.delivered[0].webview, "main");
  EXPECT_EQ(answer("plugin:event|emit", {{"event", "app:window-shown"}}),
            "error: event app:window-shown is the application's own and cannot be emitted by a page");
  EXPECT_EQ(answer("plugin:event|emit_to", {{"event", "app:window-hidden"}, {"target", "tray"}}),
            "error: event app:window-hidden is the application's own and cannot be emitted by a page");

  EXPECT_EQ(answer("plugin:app|remove_listener", {{"event", "window-shown"}, {"handler", 4}}), Json());
  ASSERT_TRUE(app().emit("app:window-shown", "main"));
  // Still the delivery from before; after the removal, main hears nothing more.
  EXPECT_EQ(backend.delivered.size(), 1u);
  // Resetting a page drops its listeners, so the hidden event that tray registered for reaches no
  // one.
  runtime->page_reset("tray");
  ASSERT_TRUE(app().emit("app:window-hidden", "tray"));
  EXPECT_EQ(backend.delivered.size(), 1u);
}

TEST_F(CorePluginsTest, WindowAnswersForTheCallerOrANamedWindow) {
  EXPECT_EQ(answer("plugin:window|is_visible"), true);
  EXPECT_EQ(answer("plugin:window|is_visible", {{"label", "tray"}}), false);
  EXPECT_EQ(answer("plugin:window|scale_factor"), 1.0);
  EXPECT_EQ(answer("plugin:window|get_all_windows"), (Json{"main", "tray"}));
  // An unknown label is an error for is_visible, but title answers it with empty text.
  EXPECT_EQ(answer("plugin:window|is_visible", {{"label", "nope"}}), "error: window not found");
  EXPECT_EQ(answer("plugin:window|title", {{"label", "nope"}}), "");
  // The call comes from tray but names main, and the next line confirms that main is the window
  // that was hidden.
  EXPECT_EQ(answer("plugin:window|hide", {{"label", "main"}}, "tray"), Json());
  EXPECT_EQ(answer("plugin:window|is_visible", {{"label", "main"}}), false);
  EXPECT_EQ(answer("plugin:window|show"), "error: Command plugin:window|show not allowed by ACL");
}

// A label that is no text used to mean the caller's own window without a word.
TEST_F(CorePluginsTest, ALabelMustBeText) {
  // The tray starts hidden and main visible, so false shows that the caller was asked and not
  // main.
  EXPECT_EQ(answer("plugin:window|is_visible", {{"label", nullptr}}, "tray"), false);  // null: the caller's own
  // describe() builds the type part of the expected text from the value itself. The rid is sent
  // with each call, though the label is what gets refused.
  const std::pair<const char*, Json> refused[] = {
      {"plugin:window|hide", 5},
      {"plugin:window|is_visible", Json::array({"tray"})},
      {"plugin:webview|webview_size", {{"label", "main"}}},
      {"plugin:menu|popup", true},
  };
  for (const auto& [command, label] : refused)
    EXPECT_EQ(answer(command, {{"label", label}, {"rid", 1}}),
              "error: invalid args `label` for command `" + std::string(command) +
                  "`: invalid type: " + runtime::decode::describe(label) + ", expected a string");
  EXPECT_EQ(answer("plugin:window|is_visible"), true);  // nothing was hidden
}

}  // namespace
}  // namespace zuvo::testing

namespace zuvo::testing {
namespace {

// register_listener and remove_listener keep the same registrations as listen and unlisten under
// the events' full names: what one makes, the other takes away.
TEST_F(CorePluginsTest, AppListenersAreEventListenersUnderTheFullName) {
  // The handler number doubles as the event id: what was registered as handler 4 is removed as
  // eventId 4, and listen answers with the 5 it was given.
  ASSERT_EQ(answer("plugin:app|register_listener", {{"event", "theme-changed"}, {"handler", 4}}), Json());
  ASSERT_EQ(answer("plugin:event|unlisten", {{"event", "app:theme-changed"}, {"eventId", 4}}), Json());
  ASSERT_EQ(answer("plugin:event|listen", {{"event", "app:window-shown"}, {"handler", 5}}), Json(5));
  ASSERT_EQ(answer("plugin:app|remove_listener", {{"event", "window-shown"}, {"handler", 5}}), Json());
  // Both events are raised after their listeners were removed through the other pair of commands,
  // so an entry left in either place would show up as a delivery.
  runtime->theme_changed(runtime::Theme::Dark);
  runtime->window_visibility_changed("tray", true);
  EXPECT_TRUE(backend.delivered.empty());

  // The counterpart to the silence above: with a listener in place the same theme change is
  // delivered, even though the theme was already Dark.
  ASSERT_EQ(answer("plugin:event|listen", {{"event", "app:theme-changed"}, {"handler", 6}}), Json(6));
  runtime->theme_changed(runtime::Theme::Dark);
  ASSERT_EQ(backend.delivered.size(), 1u);
  EXPECT_EQ(backend.delivered[0].event, "app:theme-changed");
}

TEST_F(CorePluginsTest, PagesThatRegisteredHearWindowsComeAndGo) {
  // The tray page listens while main is the window that changes, so the webview below is the
  // listener and the payload names the window.
  ASSERT_EQ(answer("plugin:app|register_listener", {{"event", "window-shown"}, {"handler", 3}}, "tray"), Json());
  ASSERT_EQ(answer("plugin:app|register_listener", {{"event", "window-hidden"}, {"handler", 4}}, "tray"), Json());
  ASSERT_TRUE(app().window("main")->hide());
  ASSERT_TRUE(app().window("main")->hide());  // already hidden: nothing to tell
  ASSERT_TRUE(app().window("main")->show());
  // Three calls make two events: hide, a repeated hide that changes nothing, then show.
  ASSERT_EQ(backend.delivered.size(), 2u);
  EXPECT_EQ(backend.delivered[0].webview, "tray");
  EXPECT_EQ(backend.delivered[0].event, "app:window-hidden");
  EXPECT_EQ(backend.delivered[0].payload, "main");
  EXPECT_EQ(backend.delivered[1].event, "app:window-shown");
  EXPECT_TRUE(backend.emitted.empty());  // the application's own events are not these

  // This removes the shown listener and leaves the hidden one, so the next hide and show add one
  // delivery to the two already counted.
  ASSERT_EQ(answer("plugin:app|remove_listener", {{"event", "window-shown"}, {"handler", 3}}, "tray"), Json());
  ASSERT_TRUE(app().window("main")->hide());
  ASSERT_TRUE(app().window("main")->show());
  EXPECT_EQ(backend.delivered.size(), 3u);  // only the hide
}

}  // namespace
}  // namespace zuvo::testing
