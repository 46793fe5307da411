/*
 * Checks how a command called from a page is found, decoded, run and answered. Most cases go
 * through backend.call and read the value or error it hands back. The two that watch the responder
 * itself use runtime->invoke and then wait for the task pool. Side effects show in the backend's
 * emitted list and log, so an empty list proves that a refused command did nothing.
 */
#include <gtest/gtest.h>

#include "main/commands.hpp"
#include "support/app_fixture.hpp"

namespace zuvo::testing {
namespace {

class CommandsTest : public AppFixture {};

TEST_F(CommandsTest, TheTableHasThirteenCommandsAndTheirWayOfRunning) {
  ASSERT_EQ(app::command_table().size(), 13u);
  int async = 0;
  // The comparison adds 0 or 1, so the sum counts the async commands: 6 of the 13.
  for (const auto& c : app::command_table()) async += c.run() == app::Run::Async;
  EXPECT_EQ(async, 6);
  EXPECT_EQ(app::find_command("check_for_updates")->run(), app::Run::Async);
  EXPECT_EQ(app::find_command("toggle_launch_at_login")->run(), app::Run::Sync);
}

TEST_F(CommandsTest, UnknownNamesAreNotFoundCaseIncluded) {
  // The name with a trailing space shows that lookup does not trim; the error repeats each name
  // exactly as it was given.
  for (const char* name : {"Sign_Out", "SIGN_OUT", "sign_out ", "nope"}) {
    auto outcome = backend.call(name);
    ASSERT_TRUE(outcome.has_value()) << name;
    EXPECT_EQ(outcome->error(), std::string("Command ") + name + " not found");
  }
  EXPECT_TRUE(backend.emitted.empty());
}

TEST_F(CommandsTest, DecodingFailuresStopTheCommandBeforeItRuns) {
  // Hidden first, so that a navigation that ran by mistake would show up as a visible window at
  // the end.
  backend.windows["main"].visible = false;
  auto missing = backend.call("sync_brand_selection", Json::object());
  EXPECT_EQ(missing->error(),
            "invalid args `brandId` for command `sync_brand_selection`: "
            "command sync_brand_selection missing required key brandId");
  auto number = backend.call("navigate_main_window", {{"path", 5}});
  EXPECT_EQ(number->error(),
            "invalid args `path` for command `navigate_main_window`: invalid type: integer `5`, expected a string");
  EXPECT_TRUE(backend.emitted.empty());
  EXPECT_TRUE(backend.log.empty());  // the window was neither shown nor focused
  EXPECT_FALSE(backend.windows["main"].visible);
}

TEST_F(CommandsTest, SyncCommandsAnswerBeforeTheDispatcherReturns) {
  auto outcome = backend.call("request_auth_session", {{"ignored", true}});
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(outcome->value(), Json());
  ASSERT_EQ(backend.emitted.size(), 1u);
  EXPECT_EQ(backend.emitted[0].event, "request-auth-session");
}

TEST_F(CommandsTest, AsyncCommandsAnswerOnceWhenTheirWorkEnds) {
  int answers = 0;
  Result<Json> last;
  // The answer may arrive on a pool thread, hence the lock; the reads below need none because
  // wait_idle comes first.
  std::mutex m;
  runtime::Responder responder([&](Result<Json> r) {
    std::lock_guard lock(m);
    ++answers;
    last = std::move(r);
  });
  runtime->invoke({{"copy_text_to_clipboard", Json::object(), "main", "main", runtime::CallOrigin::Own}, responder});
  runtime->tasks().wait_idle();
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(last.error(),
            "invalid args `text` for command `copy_text_to_clipboard`: "
            "command copy_text_to_clipboard missing required key text");
  EXPECT_FALSE(responder.resolve(Json()));  // nobody answers twice
  EXPECT_EQ(answers, 1);
}

TEST_F(CommandsTest, ManyConcurrentAsyncCallsEachGetOneAnswer) {
  std::atomic<int> answers{0};
  for (int i = 0; i < 200; ++i) {
    runtime::Responder responder([&](Result<Json>) { ++answers; });
    runtime->invoke({{"copy_svg_logo_to_clipboard", {{"svgText", "<svg/>"}}, "main", "main", runtime::CallOrigin::Own},
                     responder});
  }
  while (answers < 200) backend.run_pending();  // each copy sets the clipboard on the UI thread
  // All 200 answers are in by now; letting the pool finish gives a surplus answer time to raise
  // the count above 200.
  runtime->tasks().wait_idle();
  EXPECT_EQ(answers.load(), 200);
}

TEST_F(CommandsTest, RelayCommandsEmitTheirEventsAndReportEmitFailures) {
  ASSERT_TRUE(backend.call("sync_brand_selection", {{"brandId", ""}})->has_value());
  ASSERT_TRUE(backend.call("sign_out")->has_value());
  // An empty brand id is a valid value: it is relayed as an empty payload rather than refused.
  EXPECT_EQ(backend.emitted[0], (runtime::HeadlessBackend::Emitted{"brand-changed", "", std::nullopt}));
  EXPECT_EQ(backend.emitted[1].event, "auth-signed-out");
  EXPECT_EQ(backend.emitted[1].payload, Json());

  backend.fail("emit:auth-signed-out", "the page is gone");
  EXPECT_EQ(backend.call("sign_out")->error(), "the page is gone");
}

}  // namespace
}  // namespace zuvo::testing
