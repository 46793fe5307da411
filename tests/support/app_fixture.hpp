#pragma once
// A running application on the headless backend, started exactly as the real one starts.
#include <gtest/gtest.h>

#include <memory>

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
  void TearDown() override {
    if (runtime) runtime->tasks().wait_idle();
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
