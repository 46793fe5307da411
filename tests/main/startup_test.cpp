/*
 * Checks what the application's builder registers and what its setup step asks of the window
 * system. Most tests build a runtime on a headless backend and let backend.start run the setup;
 * the last one calls run in a child process. The backend is declared before the runtime that uses
 * it, so the runtime is destroyed first.
 */
#include <gtest/gtest.h>

#include "main/startup.hpp"
#include "runtime/headless/headless_backend.hpp"
#include "runtime/runtime.hpp"

namespace zuvo::app {
namespace {

// Uses EXPECT because the ASSERT macros cannot stand in a function that returns a value.
std::unique_ptr<runtime::Runtime> build(runtime::HeadlessBackend& backend, runtime::Builder builder = make_builder()) {
  auto context = runtime::build_context(embedded_context());
  EXPECT_TRUE(context) << context.error();
  auto built = builder.build(std::move(*context), backend);
  EXPECT_TRUE(built) << built.error();
  return std::move(*built);
}

TEST(Startup, RegistersThePluginsInOrder) {
  runtime::HeadlessBackend backend;
  auto rt = build(backend);
  std::vector<std::string_view> names;
  for (const auto& p : rt->calls().plugins()) names.push_back(p->name());
  EXPECT_EQ(names, (std::vector<std::string_view>{"shell", "deep-link", "store", "updater", "launch-at-login"}));
}

TEST(Startup, SetupRunsItsStepsInOrderOnce) {
  runtime::HeadlessBackend backend;
  auto rt = build(backend);
  ASSERT_TRUE(backend.start(*rt));
  std::vector<std::string> steps;
  for (const auto& op : backend.log)
    if (!op.starts_with("menu.")) steps.push_back(op);
  EXPECT_EQ(steps, (std::vector<std::string>{"activation_policy:app", "set_app_menu:menu", "create_tray:main"}));
  EXPECT_EQ(backend.activation_policy, runtime::ActivationPolicy::Regular);
  const auto& tray = backend.trays.at("main");
  EXPECT_TRUE(tray.icon_as_template);
  EXPECT_FALSE(tray.show_menu_on_left_click);
  // The icon is not square, so swapped width and height would be caught.
  EXPECT_EQ(tray.icon.width, 65u);
  EXPECT_EQ(tray.icon.height, 64u);
  // The steps above hold no show operation, so setup leaves both flags as they were.
  EXPECT_TRUE(backend.windows.at("main").visible);
  EXPECT_FALSE(backend.windows.at("tray").visible);

  backend.log.clear();
  ASSERT_TRUE(rt->ready());  // a second "ready" does not run the setup step again
  EXPECT_TRUE(backend.log.empty());
}

TEST(Startup, ASetupFailureIsTheFatalMessage) {
  for (const char* op : {"set_app_menu:menu", "create_tray:main"}) {
    runtime::HeadlessBackend backend;
    auto rt = build(backend);
    // Set before start, because setup runs inside it. The text comes back unchanged behind a
    // prefix that is the same for both steps.
    backend.fail(op, "the window server said no");
    auto started = backend.start(*rt);
    ASSERT_FALSE(started) << op;
    EXPECT_EQ(started.error(),
              "Failed to setup app: error encountered during setup hook: the window server said no");
  }
}

TEST(StartupDeathTest, AFailedSetupEndsTheProcessWithTheMessage) {
  // In this style the child runs the test binary afresh instead of continuing from a fork, which
  // matters once threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The pattern is anchored at both ends, so the child may write nothing else to standard error.
  EXPECT_EXIT(
      {
        runtime::HeadlessBackend backend;
        backend.fail("create_tray:main", "no tray host");
        run(backend);
      },
      ::testing::ExitedWithCode(101), "^Failed to setup app: error encountered during setup hook: no tray host\n$");
}

}  // namespace
}  // namespace zuvo::app
