#pragma once
// What work on a task-pool thread may use of the application. Every member may be called from any
// thread: the context never changes once built, plug-ins are fixed once the application is built
// (what a plug-in's own methods allow off the UI thread is that plug-in's contract), events are
// delivered from the UI thread, and anything else (windows, menus, the tray) is reached through
// on_ui, which runs a piece of work on the UI thread and waits for its result.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

#include <filesystem>
#include "runtime/context.hpp"
#include "base/json.hpp"
#include "runtime/plugin.hpp"
#include "base/result.hpp"

namespace zuvo::runtime {

class App;
struct Core;

class AsyncApp {
 public:
  explicit AsyncApp(Core& core) : core_(&core) {}

  const Context& context() const;
  const AppConfig& config() const;

  // Delivered from the UI thread; a failure to deliver cannot be reported here.
  Status emit(std::string_view event, Json payload) const;
  void spawn(std::function<void(const AsyncApp&)> task) const;
  void exit(int code) const;
  // Starts the application again: the executable it started from, or `executable` (an update may
  // name another file of the new bundle).
  void restart() const;
  void restart(const std::filesystem::path& executable) const;

  template <class T>
  T* plugin() const {
    return find_plugin<T>(plugins());
  }

  // Runs `work(App&)` on the UI thread and answers what it answered; on the UI thread itself it
  // runs at once. Fails only when the application closes before the work could run. Never call it
  // while holding something the UI thread may wait for.
  template <class F>
  auto on_ui(F work) const {
    using R = std::invoke_result_t<F&, App&>;
    if constexpr (std::is_void_v<R>) {
      return call_on_ui([&] { work(app()); });
    } else {
      std::optional<R> result;
      auto st = call_on_ui([&] { result.emplace(work(app())); });
      if (!st) return Result<R>(fail(st.error()));
      return Result<R>(std::move(*result));
    }
  }

 private:
  std::span<const std::unique_ptr<Plugin>> plugins() const;
  App& app() const;
  Status call_on_ui(std::function<void()> work) const;

  Core* core_;
};

}  // namespace zuvo::runtime
