/*
 * Forwards each call through the one Core pointer a handle holds, so copies are cheap and act on
 * the same application. The handle owns nothing: Core must outlive each copy, including those held
 * by spawned tasks.
 */
#include "runtime/async_app.hpp"

#include "platform/platform.hpp"
#include "runtime/core.hpp"

namespace zuvo::runtime {

const Context& AsyncApp::context() const { return core_->context; }
const AppConfig& AsyncApp::config() const { return core_->context.config; }

Status AsyncApp::emit(std::string_view event, Json payload) const { return core_->events.emit(event, std::move(payload)); }

void AsyncApp::spawn(std::function<void(const AsyncApp&)> task) const {
  // The task gets its own copy of the handle, so it does not depend on the AsyncApp it was spawned
  // from.
  core_->tasks.spawn([app = *this, task = std::move(task)] { task(app); });
}

void AsyncApp::exit(int code) const { core_->backend.exit(code); }
void AsyncApp::restart() const { restart(platform::executable_path().value_or(std::filesystem::path())); }
void AsyncApp::restart(const std::filesystem::path& executable) const { core_->backend.restart(executable); }

std::span<const std::unique_ptr<Plugin>> AsyncApp::plugins() const { return core_->calls.plugins(); }
App& AsyncApp::app() const { return core_->app; }
Status AsyncApp::call_on_ui(std::function<void()> work) const { return core_->ui.call(std::move(work)); }

}  // namespace zuvo::runtime
