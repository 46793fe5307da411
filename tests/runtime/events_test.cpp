/*
 * Checks how events travel between pages and native code, using the fixture's backend in place of
 * real windows. Pages subscribe and emit through plugin:event commands sent with backend.call,
 * while native code uses app().emit and app().listen. What reaches a page is read from
 * backend.delivered, which keeps growing within a test unless it is cleared. An emit from another
 * thread has to wait for backend.run_pending before it shows up in backend.emitted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "runtime/async_app.hpp"
#include "support/app_fixture.hpp"

namespace zuvo::testing {
namespace {

using runtime::CallOrigin;

class EventsTest : public AppFixture {};

TEST_F(EventsTest, OnlyPagesThatListenReceiveEvents) {
  ASSERT_TRUE(backend.call("plugin:event|listen", {{"event", "navigate"}, {"handler", 7}}, "main")->has_value());
  // The refused call must not leave a listener behind; the single delivery checked below confirms
  // that it did not.
  auto foreign = backend.call("plugin:event|listen", {{"event", "navigate"}, {"handler", 1}}, "tray", CallOrigin::Foreign);
  EXPECT_EQ(foreign->error(), "Command plugin:event|listen not allowed by ACL");

  ASSERT_TRUE(app().emit("navigate", "/hub"));
  ASSERT_EQ(backend.delivered.size(), 1u);
  EXPECT_EQ(backend.delivered[0].webview, "main");
  EXPECT_EQ(backend.delivered[0].payload, "/hub");

  runtime->page_reset("main");  // the page navigated away: its listeners went with it
  ASSERT_TRUE(app().emit("navigate", "/x"));
  EXPECT_EQ(backend.delivered.size(), 1u);
}

TEST_F(EventsTest, HandlerIdsMustBeUnsignedNumbers) {
  // -1 is a number but out of range, so it is an invalid value; a string and a fraction are
  // invalid types. listen and unlisten apply the same rule to differently named keys.
  const std::pair<Json, const char*> cases[] = {
      {-1, "invalid value: integer `-1`, expected u64"},
      {"7", "invalid type: string \"7\", expected u64"},
      {1.5, "invalid type: floating point `1.5`, expected u64"},
  };
  for (const auto& [id, error] : cases) {
    auto listened = backend.call("plugin:event|listen", {{"event", "navigate"}, {"handler", id}});
    EXPECT_EQ(listened->error(), std::string("invalid args `handler` for command `plugin:event|listen`: ") + error);
    auto unlistened = backend.call("plugin:event|unlisten", {{"event", "navigate"}, {"eventId", id}});
    EXPECT_EQ(unlistened->error(), std::string("invalid args `eventId` for command `plugin:event|unlisten`: ") + error);
  }
  // None of the refused calls registered a listener, so this event reaches no page.
  ASSERT_TRUE(app().emit("navigate", "/hub"));
  EXPECT_TRUE(backend.delivered.empty());
}

TEST_F(EventsTest, PagesEmitToEachOtherAndToOneWindow) {
  backend.call("plugin:event|listen", {{"event", "ping"}, {"handler", 1}}, "main");
  backend.call("plugin:event|listen", {{"event", "ping"}, {"handler", 2}}, "tray");
  ASSERT_TRUE(backend.call("plugin:event|emit", {{"event", "ping"}, {"payload", {{"n", 1}}}}, "tray")->has_value());
  // The sender, tray, listens too and receives its own event, which makes two deliveries.
  EXPECT_EQ(backend.delivered.size(), 2u);
  // The payload may be left out. This delivery is added after the two above, so it is found at
  // index 2.
  ASSERT_TRUE(backend.call("plugin:event|emit_to", {{"target", "tray"}, {"event", "ping"}}, "main")->has_value());
  ASSERT_EQ(backend.delivered.size(), 3u);
  EXPECT_EQ(backend.delivered[2].webview, "tray");
  auto bad = backend.call("plugin:event|emit", {{"payload", 1}}, "main");
  EXPECT_EQ(bad->error(), "invalid args `event` for command `plugin:event|emit`: "
                          "command plugin:event|emit missing required key event");
}

TEST_F(EventsTest, EmitToTakesALabelOrATargetObject) {
  backend.call("plugin:event|listen", {{"event", "ping"}, {"handler", 1}}, "main");
  backend.call("plugin:event|listen", {{"event", "ping"}, {"handler", 2}}, "tray");
  // A bare string is taken as a label. "Any" needs no label and reaches both listeners, and a
  // label that no window has is a success with no deliveries, not an error. Expected names are in
  // alphabetical order to match the sorted result.
  const std::pair<Json, std::vector<std::string>> reached[] = {
      {"tray", {"tray"}},
      {{{"kind", "Window"}, {"label", "tray"}}, {"tray"}},
      {{{"kind", "Webview"}, {"label", "main"}}, {"main"}},
      {{{"kind", "WebviewWindow"}, {"label", "tray"}}, {"tray"}},
      {{{"kind", "AnyLabel"}, {"label", "main"}}, {"main"}},
      {{{"kind", "Any"}}, {"main", "tray"}},
      {{{"kind", "Window"}, {"label", "nobody"}}, {}},
  };
  for (const auto& [target, webviews] : reached) {
    // Without this, deliveries from the previous row would be counted again.
    backend.delivered.clear();
    auto sent = backend.call("plugin:event|emit_to", {{"event", "ping"}, {"target", target}, {"payload", 1}});
    ASSERT_TRUE(sent && *sent) << target << ": " << (sent ? sent->error() : "no answer");
    std::vector<std::string> got;
    for (const auto& d : backend.delivered) got.push_back(d.webview);
    // Sorting keeps the test independent of the order in which pages are served.
    std::ranges::sort(got);
    EXPECT_EQ(got, webviews) << target;
  }
  const std::string refused = "invalid args `target` for command `plugin:event|emit_to`: ";
  // kind is checked before label: an object with just a label is told that kind is missing, and an
  // unknown kind is refused by name.
  const std::pair<Json, std::string> bad[] = {
      {5, "invalid type: integer `5`, expected a window label or an event target {kind, label}"},
      {{{"label", "main"}}, "missing field `kind`"},
      {{{"kind", "App"}}, "invalid value: string \"App\", expected one of Any, AnyLabel, Window, Webview, WebviewWindow"},
      {{{"kind", "Window"}}, "missing field `label`"},
      {{{"kind", "Window"}, {"label", 1}}, "invalid type: integer `1`, expected a string"},
  };
  for (const auto& [target, error] : bad)
    EXPECT_EQ(backend.call("plugin:event|emit_to", {{"event", "ping"}, {"target", target}})->error(), refused + error);
}

TEST_F(EventsTest, EmittingFromAWorkerIsDeliveredOnTheUiThread) {
  std::thread worker([&] { EXPECT_TRUE(runtime->async().emit("updater-status", "checking")); });
  // Once the worker has finished, an empty list means that the event is waiting in the queue, not
  // that the worker has yet to send it.
  worker.join();
  EXPECT_TRUE(backend.emitted.empty());
  // Runs the queued work on the test's own thread, which acts as the UI thread.
  backend.run_pending();
  ASSERT_EQ(backend.emitted.size(), 1u);
  EXPECT_EQ(backend.emitted[0].payload, "checking");
}

TEST_F(EventsTest, NativeListenersHearEmits) {
  Json heard;
  auto id = app().listen("brand-changed", [&](const Json& p) { heard = p; });
  // Native listeners run within emit itself, so the value can be checked at once, without
  // run_pending.
  app().emit("brand-changed", "b1");
  EXPECT_EQ(heard, "b1");
  app().unlisten(id);
  app().emit("brand-changed", "b2");
  // Still the first payload: after unlisten the second emit no longer reaches the callback.
  EXPECT_EQ(heard, "b1");
}

}  // namespace
}  // namespace zuvo::testing
