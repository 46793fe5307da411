#pragma once
// A running application on the headless backend, started exactly as the real one starts.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

#include "main/startup.hpp"
#include "runtime/headless/headless_backend.hpp"
#include "runtime/runtime.hpp"

namespace zuvo::testing {

class AppFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    auto context = runtime::build_context(app::embedded_context());
    ASSERT_TRUE(context) << context.error();
    auto built = app::make_builder().build(std::move(*context), backend);
    ASSERT_TRUE(built) << built.error();
    runtime = std::move(*built);
    auto started = backend.start(*runtime);
    ASSERT_TRUE(started) << started.error();
    backend.clear_records();
  }
  // Tasks still running finish first; any that wait for the UI thread are let go.
  void TearDown() override { runtime.reset(); }

  // A page call that may be answered from the task pool: plays the UI thread's event loop until the
  // answer is in.
  Result<Json> call_and_wait(std::string command, Json args = Json::object()) {
    auto outcome = std::make_shared<std::optional<Result<Json>>>();
    auto answered = std::make_shared<std::atomic<bool>>(false);
    runtime::Responder responder([outcome, answered](Result<Json> r) {
      *outcome = std::move(r);
      *answered = true;
    });
    runtime->invoke({{std::move(command), std::move(args), "main", "main", runtime::CallOrigin::Own}, responder});
    while (!*answered) {
      backend.run_pending();
      std::this_thread::yield();
    }
    backend.run_pending();
    return std::move(**outcome);
  }

  runtime::App& app() { return runtime->app(); }
  std::vector<std::string> emitted_names() const {
    std::vector<std::string> out;
    for (const auto& e : backend.emitted) out.push_back(e.event);
    return out;
  }

  runtime::HeadlessBackend backend;
  std::unique_ptr<runtime::Runtime> runtime;
};

}  // namespace zuvo::testing
