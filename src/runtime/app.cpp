/*
 * Forwards calls on the application handle to the part of Core that does the work, such as the
 * backend, the event hub, the menus or the trays. App holds just a pointer to Core, so copies of a
 * handle act on the same state and Core must outlive them. Pool work leaves through spawn, which
 * gives the task an AsyncApp in place of this handle.
 */
#include "runtime/app.hpp"

#include "runtime/async_app.hpp"
#include "runtime/contain.hpp"
#include "platform/platform.hpp"
#include "runtime/core.hpp"

namespace zuvo::runtime {

const Context& App::context() const { return core_->context; }
const AppConfig& App::config() const { return core_->context.config; }

std::optional<Window> App::window(std::string_view label) const {
  if (!core_->backend.has_window(label)) return std::nullopt;
  return Window(*core_, std::string(label));
}

Status App::emit(std::string_view event, Json payload) const { return core_->events.emit(event, std::move(payload)); }
Status App::emit_to(std::string_view window, std::string_view event, Json payload) const {
  return core_->events.emit(event, std::move(payload), std::string(window));
}
std::uint64_t App::listen(std::string_view event, std::function<void(const Json&)> handler) const {
  return core_->events.hub().listen_native(event, std::move(handler));
}
void App::unlisten(std::uint64_t id) const { core_->events.hub().unlisten_native(id); }

Menus App::menus() const { return Menus(core_->backend); }
std::optional<Menu> App::menu() const { return core_->menu_bars.app_menu(); }
Status App::set_menu(const Menu& menu) const { return core_->menu_bars.set_app_menu(menu); }
Status App::restore_menu() const { return core_->menu_bars.restore_app_menu(); }
void App::on_menu_event(MenuEventHandler handler) const { core_->menu_activations.listen(std::move(handler)); }

std::optional<Tray> App::tray(std::string_view id) const {
  if (!core_->trays.contains(id)) return std::nullopt;
  return Tray(core_->trays, std::string(id));
}
Result<Tray> App::create_tray(TrayOptions options) const {
  MenuEventHandler on_menu_event = std::move(options.on_menu_event);
  TrayIconEventHandler on_icon_event = std::move(options.on_tray_icon_event);
  TrayLook look = std::move(options);
  // Copied before look is moved away, since the returned handle needs it.
  const std::string id = look.id;
  if (auto st = core_->trays.create(std::move(look), std::move(on_icon_event)); !st) return fail(st.error());
  // Registered only after the tray exists, so a refused tray leaves no listener behind. The list
  // is the one on_menu_event feeds, so this handler too is offered activations from beyond its own
  // tray.
  if (on_menu_event) core_->menu_activations.listen(std::move(on_menu_event));
  return Tray(core_->trays, id);
}

Status App::set_activation_policy(ActivationPolicy policy) const {
  return core_->backend.set_activation_policy(policy);
}

Status App::set_clipboard(ClipboardOffer offer) const { return core_->backend.set_clipboard(std::move(offer)); }

// These four ask the backend for the desktop facts anew on each call and keep no copy.
Monitors App::monitors() const { return core_->backend.desktop().monitors; }
std::optional<PixelPoint> App::cursor_position() const { return core_->backend.desktop().cursor; }
Theme App::theme() const { return core_->backend.desktop().theme; }
bool App::tray_host_present() const { return core_->backend.desktop().tray_host; }

void App::spawn(std::function<void(const AsyncApp&)> task) const { AsyncApp(*core_).spawn(std::move(task)); }
void App::spawn_call(Responder responder, std::string command,
                     std::function<Result<Json>(const AsyncApp&)> work) const {
  // The task owns the responder, the command and the work, since spawn_call may return before the
  // pool runs it. std::function needs a copyable callable, so the captures have to stay copyable.
  spawn([responder = std::move(responder), command = std::move(command), work = std::move(work)](const AsyncApp& async) {
    // Answered here whatever happens: nothing else on the pool thread would answer the page.
    responder.answer(outcome_of(command, [&] { return work(async); }));
  });
}
void App::exit(int code) const { core_->backend.exit(code); }
// executable_path keeps the answer from its first call, so after an update at that same path this
// starts the new file.
void App::restart() const {
  // An empty path fails the exec, which the backend reports; the system always knows its own here.
  restart(platform::executable_path().value_or(std::filesystem::path()));
}
void App::restart(const std::filesystem::path& executable) const { core_->backend.restart(executable); }

std::span<const std::unique_ptr<Plugin>> App::plugins() const { return core_->calls.plugins(); }

}  // namespace zuvo::runtime
