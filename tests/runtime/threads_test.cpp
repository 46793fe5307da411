// What pool threads may do with the application, and what becomes of them when it ends.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "runtime/async_app.hpp"
#include "runtime/task_pool.hpp"
#include "support/app_fixture.hpp"

namespace zuvo::testing {
namespace {

using namespace std::chrono_literals;
using runtime::App;
using runtime::AsyncApp;

class ThreadsTest : public AppFixture {
 protected:
  // Plays the UI thread's event loop until `done`.
  void pump_until(const std::atomic<bool>& done) {
    while (!done) {
      backend.run_pending();
      std::this_thread::yield();
    }
  }
};

TEST_F(ThreadsTest, WorkOnTheUiThreadRunsThereAndAnswersItsResult) {
  const auto ui_thread = std::this_thread::get_id();
  std::atomic<bool> done{false};
  Result<bool> visible = fail("not run");
  Status shown = fail("not run");
  app().spawn([&](const AsyncApp& async) {
    visible = async.on_ui([&](App& app) {
      EXPECT_EQ(std::this_thread::get_id(), ui_thread);
      return app.window("main")->is_visible().value_or(false);
    });
    shown = async.on_ui([](App& app) { (void)app.window("tray")->show(); });
    done = true;
  });
  pump_until(done);
  ASSERT_TRUE(visible.has_value()) << visible.error();
  EXPECT_TRUE(*visible);
  EXPECT_TRUE(shown.has_value());
  EXPECT_TRUE(backend.windows["tray"].visible);

  // On the UI thread itself the work runs at once.
  auto here = runtime->async().on_ui([](App&) { return 42; });
  EXPECT_EQ(here.value_or(0), 42);
}

TEST_F(ThreadsTest, WorkWaitingForTheUiThreadIsReleasedWhenTheApplicationCloses) {
  std::atomic<bool> waiting{false};
  Result<int> answer = 0;
  app().spawn([&](const AsyncApp& async) {
    waiting = true;
    answer = async.on_ui([](App&) { return 1; });  // the event loop never runs again
  });
  while (!waiting) std::this_thread::yield();
  runtime.reset();  // must not wait forever for the task
  ASSERT_FALSE(answer.has_value());
  EXPECT_EQ(answer.error(), runtime::kClosing);
  backend.run_pending();  // what was posted for it must not touch the runtime that is gone
}

// What a JSON library says when asked for a text where a page sent a number: the kind of throw
// nobody plans for.
std::string text_of(const Json& value) { return value.get<std::string>(); }
constexpr std::string_view kNotAText = "[json.exception.type_error.302] type must be string, but is number";

TEST(TaskPool, ATaskThatThrowsLeavesItsWorkerWorking) {
  runtime::TaskPool pool(1);
  std::atomic<bool> next_ran{false};
  pool.spawn([] { (void)text_of(Json(5)); });
  pool.spawn([&] { next_ran = true; });
  pool.wait_idle();
  EXPECT_TRUE(next_ran);
}

TEST_F(ThreadsTest, ACallWhoseWorkThrowsIsAnsweredWithTheErrorOnce) {
  std::atomic<bool> answered{false};
  std::vector<Result<Json>> answers;
  runtime::Responder responder([&](Result<Json> outcome) {
    answers.push_back(std::move(outcome));
    answered = true;
  });
  app().spawn_call(responder, "copy_text_to_clipboard", [](const AsyncApp&) -> Result<Json> { return text_of(Json(5)); });
  pump_until(answered);
  runtime->tasks().wait_idle();
  ASSERT_EQ(answers.size(), 1u);
  ASSERT_FALSE(answers[0]);
  EXPECT_EQ(answers[0].error(), "copy_text_to_clipboard failed unexpectedly: " + std::string(kNotAText));
}

TEST_F(ThreadsTest, WorkOnTheUiThreadThatThrowsAnswersTheTaskThatWaits) {
  std::atomic<bool> done{false};
  Result<std::string> got = fail("not run");
  app().spawn([&](const AsyncApp& async) {
    got = async.on_ui([](App&) { return text_of(Json(5)); });
    done = true;
  });
  pump_until(done);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error(), "work on the UI thread failed unexpectedly: " + std::string(kNotAText));
  // On the UI thread itself, too.
  EXPECT_EQ(runtime->async().on_ui([](App&) { return text_of(Json(5)); }).error(), got.error());
}

TEST_F(ThreadsTest, ACommandThatThrowsOnTheUiThreadIsAnswered) {
  runtime->set_invoke_handler([](App&, runtime::Invoke& call) { return !text_of(call.request.args.at("text")).empty(); });
  auto outcome = backend.call("copy_text", {{"text", 5}});
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(outcome->error(), "copy_text failed unexpectedly: " + std::string(kNotAText));
  // A command that answered before it threw keeps its answer.
  runtime->set_invoke_handler([](App&, runtime::Invoke& call) {
    call.responder.resolve(Json(1));
    return !text_of(Json(5)).empty();
  });
  EXPECT_EQ(backend.call("answered_first")->value(), Json(1));
}

// A plug-in that notes whether it was destroyed while a task that uses it was still running.
std::atomic<bool> g_task_finished{false};
std::atomic<bool> g_destroyed_under_a_task{false};
struct ProbePlugin final : runtime::Plugin {
  std::string_view name() const override { return "probe"; }
  ~ProbePlugin() override { g_destroyed_under_a_task = !g_task_finished; }
};

TEST(RuntimeShutdown, TasksFinishBeforeWhatTheyUseIsDestroyed) {
  runtime::HeadlessBackend backend;
  auto context = runtime::build_context(app::embedded_context());
  ASSERT_TRUE(context) << context.error();
  runtime::Builder builder;
  builder.plugin(std::make_unique<ProbePlugin>());
  auto built = builder.build(std::move(*context), backend);
  ASSERT_TRUE(built) << built.error();
  std::atomic<bool> started{false};
  (*built)->app().spawn([&](const AsyncApp& async) {
    started = true;
    std::this_thread::sleep_for(50ms);  // still running when the runtime goes
    EXPECT_NE(async.plugin<ProbePlugin>(), nullptr);
    g_task_finished = true;
  });
  while (!started) std::this_thread::yield();
  built->reset();
  EXPECT_TRUE(g_task_finished);
  EXPECT_FALSE(g_destroyed_under_a_task);
}

}  // namespace
}  // namespace zuvo::testing
