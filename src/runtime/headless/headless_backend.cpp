/*
 * Stands in for a desktop by keeping windows, menus, trays and the clipboard in plain containers.
 * Requests that can be made to fail go through attempt(), which logs them and consults the faults
 * set by fail(). A refused window, tray or clipboard request leaves the stored state as it was.
 * start() must come first, since it sets the runtime pointer that showing, hiding, calling and
 * closing use unchecked. Posted work waits in a locked queue until run_pending() drains it.
 */
#include "runtime/headless/headless_backend.hpp"

#include "runtime/fatal.hpp"
#include "runtime/runtime.hpp"

namespace zuvo::runtime {

// The constructing thread becomes the one on_main_thread() compares against, so construct the
// backend on the thread that will run it.
HeadlessBackend::HeadlessBackend() : main_thread_(std::this_thread::get_id()) {}

Status HeadlessBackend::start(Runtime& runtime) {
  // Stored before ready(), because setup work may show or hide windows, and those paths
  // dereference it.
  runtime_ = &runtime;
  for (const auto& w : runtime.context().config.windows) {
    // A hidden window never starts focused: visible = false with focus = true gives focused =
    // false.
    WindowState state{w.visible, w.visible && w.focus, std::nullopt, 1.0, {}, {}};
    const PixelSize size{std::uint32_t(w.width), std::uint32_t(w.height)};
    // Both rectangles get the configured size at the origin, so no window frame is modelled.
    state.geometry = {{{0, 0}, size}, {{0, 0}, size}, 0};
    state.states.decorated = w.decorations;
    state.states.resizable = w.resizable;
    // A window of fixed size cannot be maximized either, whatever its own setting says.
    state.states.maximizable = w.maximizable && w.resizable;
    state.states.minimizable = w.minimizable;
    state.states.closable = w.closable;
    state.states.always_on_top = w.always_on_top;
    windows[w.label] = state;
  }
  // Runs once all configured windows exist, so setup can find them by label.
  return runtime.ready();
}

// Drains the posted work once instead of looping, then returns the code given to exit(), or 0 if
// there was none.
int HeadlessBackend::run(Runtime& runtime) {
  if (auto st = start(runtime); !st) fatal(st.error());
  run_pending();
  return exit_code.value_or(0);
}

// Replaces an earlier fault for the same operation, counters included. With times = 2 and after =
// 1, the first attempt succeeds, the next two fail and the fourth succeeds again.
void HeadlessBackend::fail(std::string op, std::string message, int times, int after) {
  faults_[std::move(op)] = Fault{std::move(message), times, after};
}

Status HeadlessBackend::attempt(std::string op) {
  // Logged before the fault is looked up, so refused operations are recorded too.
  log.push_back(op);
  auto it = faults_.find(op);
  if (it == faults_.end()) return {};
  if (it->second.after > 0) {
    --it->second.after;
    return {};
  }
  // Copied first, because erasing the used-up fault destroys its message.
  std::string message = it->second.message;
  // A negative count is not decremented, so such a fault stays until it is replaced or cleared.
  if (it->second.times > 0 && --it->second.times == 0) faults_.erase(it);
  return zuvo::fail(message);
}

// The pointer goes into the map and stays valid until that window is erased; null means there is
// no such window.
HeadlessBackend::WindowState* HeadlessBackend::find(std::string_view label) {
  auto it = windows.find(label);
  return it == windows.end() ? nullptr : &it->second;
}

bool HeadlessBackend::has_window(std::string_view label) { return find(label) != nullptr; }

// Succeeds for an unknown or already visible window, but the runtime hears only of a real change.
Status HeadlessBackend::show(std::string_view label) {
  if (auto st = attempt("show:" + std::string(label)); !st) return st;
  if (auto* w = find(label); w && !w->visible) {
    // Set before the runtime is told, so a handler that asks sees the new state.
    w->visible = true;
    runtime_->window_visibility_changed(label, true);
  }
  return {};
}

Status HeadlessBackend::hide(std::string_view label) {
  if (auto st = attempt("hide:" + std::string(label)); !st) return st;
  if (auto* w = find(label); w && w->visible) {
    // Hiding also takes the focus away, and show() does not give it back.
    w->visible = w->focused = false;
    runtime_->window_visibility_changed(label, false);
  }
  return {};
}

Status HeadlessBackend::act_on_window(std::string_view label, const WindowAction& action) {
  namespace act = window_action;
  const std::string subject(label);
  if (std::holds_alternative<act::Show>(action)) return show(label);
  if (std::holds_alternative<act::Hide>(action)) return hide(label);
  if (std::holds_alternative<act::Focus>(action)) {
    if (auto st = attempt("focus:" + subject); !st) return st;
    // Focus is exclusive: the other windows lose it, and a label that matches none leaves no
    // window focused.
    for (auto& [name, w] : windows) w.focused = name == label;
    return {};
  }
  if (const auto* move = std::get_if<act::Move>(&action)) {
    if (auto st = attempt("set_position:" + subject); !st) return st;
    // Only the requested position is kept; the geometry that query_window() reports does not move
    // with it.
    if (auto* w = find(label)) w->position = {move->x, move->y};
    return {};
  }
  if (std::holds_alternative<act::ToggleMaximize>(action)) {
    if (auto st = attempt("toggle_maximize:" + subject); !st) return st;
    auto* w = find(label);
    if (!w) return zuvo::fail(window_not_found(label));
    // A window that cannot be maximized stays as it is, and the request still succeeds.
    if (w->states.maximizable) w->states.maximized = !w->states.maximized;
    return {};
  }
  // Any action not matched above is handled as the developer tools toggle, which keeps no state
  // and only needs the window to exist.
  if (auto st = attempt("toggle_devtools:" + subject); !st) return st;
  if (!find(label)) return zuvo::fail(window_not_found(label));
  return {};
}

// Visibility and scale factor are logged, can be made to fail and have defaults for a missing
// window (false and 1.0). The other queries skip the log and fail when the window is missing.
Result<WindowFact> HeadlessBackend::query_window(std::string_view label, WindowQuery query) {
  const std::string subject(label);
  auto* w = find(label);
  switch (query) {
    case WindowQuery::Visible:
      if (auto st = attempt("is_visible:" + subject); !st) return zuvo::fail(st.error());
      return WindowFact(w && w->visible);
    case WindowQuery::ScaleFactor:
      if (auto st = attempt("scale_factor:" + subject); !st) return zuvo::fail(st.error());
      return WindowFact(w ? w->scale_factor : 1.0);
    case WindowQuery::Geometry:
      if (!w) return zuvo::fail(window_not_found(label));
      return WindowFact(w->geometry);
    case WindowQuery::States: {
      if (!w) return zuvo::fail(window_not_found(label));
      WindowStates states = w->states;
      // Focus lives in the window record, so it is filled into a copy of the states here.
      states.focused = w->focused;
      return WindowFact(states);
    }
    case WindowQuery::WebviewBounds:
      if (!w) return zuvo::fail(window_not_found(label));
      return WindowFact(PixelRect{{0, 0}, w->geometry.inner.size});
  }
  return zuvo::fail(window_not_found(label));
}

Status HeadlessBackend::on_emit(std::string_view event, const Json& payload, const std::string* only_window) {
  if (auto st = attempt("emit:" + std::string(event)); !st) return st;
  // A null only_window is stored as no window, which marks an event not limited to one.
  emitted.push_back({std::string(event), payload, only_window ? std::optional(*only_window) : std::nullopt});
  return {};
}

// Bypasses attempt(), so deliveries are neither logged nor subject to faults.
Status HeadlessBackend::deliver_event(std::string_view webview, std::string_view event, const Json& payload) {
  delivered.push_back({std::string(webview), std::string(event), payload});
  return {};
}

Status HeadlessBackend::menu_operation(const MenuOp& op) {
  const MenuItem& n = op.target;
  std::string subject = n.id();
  if (subject.empty()) {
    switch (n.kind()) {
      case MenuKind::Menu: subject = "menu"; break;
      case MenuKind::Separator: subject = "separator"; break;
      case MenuKind::Predefined: subject = "predefined:" + std::string(predefined_name(*n.predefined())); break;
      default: subject = n.text(); break;
    }
  }
  const char* verb = "";
  switch (op.kind) {
    case MenuOpKind::Create:
      verb = "menu.create:";
      // Noted before the attempt, so an entry whose creation is refused is counted too until its
      // last holder lets go. The weak handle does not keep it alive.
      made_.push_back(n.weak());
      break;
    case MenuOpKind::SetEnabled: verb = "menu.set_enabled:"; break;
    case MenuOpKind::SetChecked: verb = "menu.set_checked:"; break;
    case MenuOpKind::SetText: verb = "menu.set_text:"; break;
    case MenuOpKind::SetAccelerator: verb = "menu.set_accelerator:"; break;
    case MenuOpKind::SetIcon: verb = "menu.set_icon:"; break;
    case MenuOpKind::Append: verb = "menu.append:"; break;
    case MenuOpKind::Insert: verb = "menu.insert:"; break;
    case MenuOpKind::Remove: verb = "menu.remove:"; break;
  }
  return attempt(verb + subject);
}

std::size_t HeadlessBackend::live_menu_entries() {
  // Drops the entries already freed, so what remains is the count of live ones.
  std::erase_if(made_, [](const MenuItem::Weak& w) { return w.expired(); });
  return made_.size();
}

Status HeadlessBackend::draw_menu_bar(std::optional<std::string_view> window, const std::optional<Menu>& menu) {
  if (!window) {
    if (auto st = attempt("set_app_menu:menu"); !st) return st;
    app_menu = menu;
    return {};
  }
  if (auto st = attempt("set_window_menu:" + std::string(*window)); !st) return st;
  // Checked after attempt(), so a request for a missing window still appears in the log.
  if (!find(*window)) return zuvo::fail(window_not_found(*window));
  if (menu)
    window_menus.insert_or_assign(std::string(*window), *menu);
  else if (auto it = window_menus.find(*window); it != window_menus.end())
    window_menus.erase(it);
  return {};
}

Status HeadlessBackend::draw_context_menu(std::string_view window, const std::optional<ContextMenu>& menu) {
  // No menu means close: only a popup of the same window is cleared, and nothing is logged.
  if (!menu) {
    if (popup && popup->window == window) popup.reset();
    return {};
  }
  if (auto st = attempt("popup:" + std::string(window)); !st) return st;
  if (!find(window)) return zuvo::fail(window_not_found(window));
  popup = Popup{menu->menu, std::string(window), menu->at};
  return {};
}

Status HeadlessBackend::draw_tray(const TrayLook& tray) {
  // The log names the kind of change, as a test expects to make one fail.
  auto it = trays.find(tray.id);
  // Compares which menu it is, not its contents; no menu counts as null. When the menu and other
  // parts change together, the log says "set_tray_menu:".
  const auto identity = [](const std::optional<Menu>& menu) { return menu ? menu->identity() : nullptr; };
  const std::string op = it == trays.end()                              ? "create_tray:"
                         : identity(it->second.menu) != identity(tray.menu) ? "set_tray_menu:"
                                                                          : "update_tray:";
  if (auto st = attempt(op + tray.id); !st) return st;
  trays.insert_or_assign(tray.id, tray);
  return {};
}

Status HeadlessBackend::remove_tray(std::string_view id) {
  if (auto st = attempt("remove_tray:" + std::string(id)); !st) return st;
  // Removing an unknown icon succeeds, though the request is logged.
  if (auto it = trays.find(id); it != trays.end()) trays.erase(it);
  return {};
}

Status HeadlessBackend::set_activation_policy(ActivationPolicy policy) {
  if (auto st = attempt("activation_policy:app"); !st) return st;
  activation_policy = policy;
  return {};
}

Status HeadlessBackend::open_external(std::string_view url) {
  if (auto st = attempt("open_external:" + std::string(url)); !st) return st;
  opened_externally.emplace_back(url);
  return {};
}

Status HeadlessBackend::set_clipboard(ClipboardOffer offer) {
  std::string types;
  // Joins the types with commas, as in "set_clipboard:text/plain,text/html".
  for (const auto& flavor : offer) types += (types.empty() ? "" : ",") + flavor.mime_type;
  if (auto st = attempt("set_clipboard:" + types); !st) return st;
  clipboard.push_back(std::move(offer));
  return {};
}

void HeadlessBackend::post_to_main(std::function<void()> task) {
  std::lock_guard lock(posted_mutex_);
  posted_.push_back(std::move(task));
}

int HeadlessBackend::run_pending() {
  int ran = 0;
  for (;;) {
    std::function<void()> task;
    {
      // Held only while taking a task, not while running it, so a task may post more work without
      // deadlock. That work runs in this same call and is counted.
      std::lock_guard lock(posted_mutex_);
      if (posted_.empty()) return ran;
      task = std::move(posted_.front());
      posted_.pop_front();
    }
    task();
    ++ran;
  }
}

std::optional<Result<Json>> HeadlessBackend::call(std::string command, Json args, std::string window,
                                                  CallOrigin origin) {
  // Shared with the responder, so an answer arriving after this method returns still has somewhere
  // to go; the caller has by then received nullopt.
  auto outcome = std::make_shared<std::optional<Result<Json>>>();
  Responder responder([outcome](Result<Json> r) { *outcome = std::move(r); });
  runtime_->invoke(Invoke{InvokeRequest{std::move(command), std::move(args), window, window, origin}, responder});
  return *outcome;
}

void HeadlessBackend::close_window(std::string_view label) {
  WindowEvent event(WindowEventKind::CloseRequested);
  // The runtime's answer decides whether the close goes ahead; on false the window stays.
  if (runtime_->window_event(label, event)) destroy_window(label);
}

void HeadlessBackend::destroy_window(std::string_view label) {
  // Erased before the event goes out, so handlers of Destroyed no longer find the window.
  if (auto it = windows.find(label); it != windows.end()) windows.erase(it);
  WindowEvent destroyed(WindowEventKind::Destroyed);
  runtime_->window_event(label, destroyed);
  runtime_->page_reset(label);
}

}  // namespace zuvo::runtime
