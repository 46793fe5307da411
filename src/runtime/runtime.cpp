#include "runtime/runtime.hpp"

#include "runtime/contain.hpp"
#include "runtime/core_plugins.hpp"
#include "runtime/fatal.hpp"
#include "runtime/platform.hpp"
#include "base/text.hpp"

namespace zuvo::runtime {

struct Runtime::UiWait {
  std::mutex mutex;
  std::condition_variable done_cv;
  bool done = false;
  bool ran = false;
  std::string failure;  // the work threw: what the waiting task is answered
};

namespace {
constexpr std::string_view kUiWork = "work on the UI thread";
}  // namespace

Runtime::Runtime(Context context, Backend& backend, unsigned workers)
    : context_(std::move(context)), backend_(backend), app_(*this), tasks_(workers) {
  core_plugins_ = make_core_plugins();
  (void)executable_path();  // remembered before anything can replace the file
}

Runtime::~Runtime() {
  alive_.reset();
  {
    std::lock_guard lock(waits_mutex_);
    closing_ = true;
  }
  // Posted work can no longer run, so nothing a task waits for will: release the waiters, then let
  // the tasks finish while everything they may use is still here.
  for (;;) {
    std::shared_ptr<UiWait> wait;
    {
      std::lock_guard lock(waits_mutex_);
      if (waits_.empty()) break;
      wait = *waits_.begin();
    }
    settle(wait, false);
  }
  tasks_.shutdown();
  // Page-made tray icons and menus go now, while what their release touches is still here; with
  // the runtime going they no longer call the backend.
  resources_.drop_all();
}

void Runtime::post(std::function<void()> task) {
  backend_.post_to_main([alive = std::weak_ptr<const bool>(alive_), task = std::move(task)] {
    if (!alive.expired()) task();
  });
}

void Runtime::settle(const std::shared_ptr<UiWait>& wait, bool ran) {
  {
    std::lock_guard lock(waits_mutex_);
    waits_.erase(wait);
  }
  std::lock_guard lock(wait->mutex);
  if (wait->done) return;
  wait->done = true;
  wait->ran = ran;
  wait->done_cv.notify_all();
}

Status Runtime::call_on_ui(std::function<void()> work) {
  if (backend_.on_main_thread()) {
    try {
      work();
    } catch (...) {
      return call_threw(kUiWork);
    }
    return {};
  }
  auto wait = std::make_shared<UiWait>();
  {
    std::lock_guard lock(waits_mutex_);
    if (closing_) return fail(std::string(kClosing));
    waits_.insert(wait);
  }
  post([this, wait, work = std::move(work)] {
    // The task waits for this; it must hear back even when the work throws.
    try {
      work();
    } catch (...) {
      wait->failure = call_threw(kUiWork).error();
    }
    settle(wait, true);
  });
  std::unique_lock lock(wait->mutex);
  wait->done_cv.wait(lock, [&] { return wait->done; });
  if (!wait->ran) return fail(std::string(kClosing));
  if (!wait->failure.empty()) return fail(wait->failure);
  return {};
}

Status Runtime::initialize_plugins() {
  for (auto& p : core_plugins_)
    if (auto st = p->initialize(app_, Json()); !st) return st;
  for (auto& p : plugins_) {
    auto st = p->initialize(app_, context_.config.plugin_settings(p->name()));
    if (!st) return fail(std::string(p->name()) + " plug-in failed to initialise: " + st.error());
  }
  return {};
}

Status Runtime::ready() {
  if (setup_done_) return {};
  setup_done_ = true;
  if (!setup_) return {};
  if (auto st = setup_(app_); !st) return fail(std::string(kSetupFailed) + st.error());
  return {};
}

void Runtime::invoke(Invoke call) {
  const auto& r = call.request;
  if (auto allowed = check_call(context_.acl, r.command, r.window_label, r.origin); !allowed) {
    call.responder.reject(allowed.error());
    return;
  }
  route(call);
}

Plugin* Runtime::find_plugin(std::string_view name) const {
  for (const auto& p : core_plugins_)
    if (p->name() == name) return p.get();
  for (const auto& p : plugins_)
    if (p->name() == name) return p.get();
  return nullptr;
}

void Runtime::route(Invoke& call) {
  const std::string command = call.request.command;
  bool handled = false;
  try {
    if (command.starts_with("plugin:")) {
      std::string_view rest = std::string_view(command).substr(7);
      auto bar = rest.find('|');
      if (bar != std::string_view::npos) {
        if (Plugin* p = find_plugin(rest.substr(0, bar))) handled = p->invoke(app_, rest.substr(bar + 1), call);
      }
    } else if (invoke_handler_) {
      handled = invoke_handler_(app_, call);
    }
  } catch (...) {
    // Only the first answer counts, so a command that answered before it threw keeps its answer.
    call.responder.answer(call_threw(command));
    return;
  }
  if (!handled) call.responder.reject(fill(kCommandNotFound, {command}));
}

void Runtime::menu_activated(const MenuItem& item) {
  if (item.id().empty()) return;  // predefined items have no id: the system carries them out
  // The menu facility flips a check mark before anyone hears of the activation; it is the chosen
  // entry's, even when another entry shares its id.
  if (item.kind() == MenuKind::Check) (void)item.set_checked(!item.checked());
  if (const auto& owner = item.owner()) {
    // A page's entry is the page's business: an id of the application's own (say, quit) chosen by
    // a page must not act as the application's entry.
    if (owner->channel)
      (void)backend_.deliver_event(owner->webview, kMenuEvent, Json{{"channel", *owner->channel}, {"id", item.id()}});
    return;
  }
  deliver_menu_event(item.id());
}

void Runtime::menu_activated(std::string_view id) {
  if (id.empty()) return;
  std::optional<MenuItem> item;
  if (page_app_menu_) item = page_app_menu_->find(id);
  if (app_menu_ && !item) item = app_menu_->find(id);
  for (auto& [tray_id, tray] : trays_) {
    if (item) break;
    if (tray.menu) item = tray.menu->find(id);
  }
  if (item) return menu_activated(*item);
  deliver_menu_event(id);
}

void Runtime::deliver_menu_event(std::string_view id) {
  MenuEvent event{std::string(id)};
  auto listeners = menu_listeners_;  // a listener may register another
  for (auto& l : listeners) l(app_, event);
}

void Runtime::tray_icon_event(const TrayIconEvent& event) {
  auto it = trays_.find(event.id);
  if (it != trays_.end() && it->second.on_tray_icon_event) it->second.on_tray_icon_event(app_, event);
}

bool Runtime::window_event(std::string_view label, WindowEvent& event) {
  if (auto it = window_handlers_.find(label); it != window_handlers_.end()) {
    auto handlers = it->second;
    for (auto& h : handlers) h(event);
  }
  return !(event.kind() == WindowEventKind::CloseRequested && event.close_prevented());
}

void Runtime::window_visibility_changed(std::string_view label, bool visible) {
  // Only to the pages that registered: these are the runtime's own, not the application's events.
  const std::string_view event = visible ? kWindowShownEvent : kWindowHiddenEvent;
  const Json payload = std::string(label);
  for (const auto& webview : events_.page_targets(event, nullptr)) (void)backend_.deliver_event(webview, event, payload);
}

void Runtime::theme_changed(Theme theme) {
  const Json payload = theme == Theme::Dark ? "dark" : "light";
  for (const auto& webview : events_.page_targets(kThemeChangedEvent, nullptr))
    (void)backend_.deliver_event(webview, kThemeChangedEvent, payload);
}

void Runtime::page_reset(std::string_view webview_label) {
  events_.drop_webview(webview_label);
  // Its context menu would answer a page that is no longer there.
  backend_.close_popup_menu(webview_label);
  auto made_here = [&](const Menu& menu) { return menu.owner() && menu.owner()->webview == webview_label; };
  // Taking a page's menu down cannot be refused by the page; a backend error leaves it drawn until
  // the next change, which is all that can be done.
  if (page_app_menu_ && made_here(*page_app_menu_)) (void)restore_app_menu();
  for (auto it = window_menus_.begin(); it != window_menus_.end();) {
    if (!made_here(it->second)) {
      ++it;
      continue;
    }
    // The window may be the one that went away.
    if (backend_.has_window(it->first)) (void)backend_.set_window_menu(it->first, std::nullopt);
    it = window_menus_.erase(it);
  }
  resources_.drop_owner(webview_label);
}

void Runtime::on_window_event(std::string_view label, WindowEventHandler handler) {
  window_handlers_[std::string(label)].push_back(std::move(handler));
}

void Runtime::open_urls(std::vector<std::string> urls) {
  if (open_urls_handler_) open_urls_handler_(std::move(urls));
}

Status Runtime::emit(std::string_view event, Json payload, std::optional<std::string> only_window) {
  if (!backend_.on_main_thread()) {
    post([this, event = std::string(event), payload = std::move(payload), only_window]() mutable {
      (void)emit(event, std::move(payload), std::move(only_window));
    });
    return {};
  }
  if (auto st = backend_.on_emit(event, payload, only_window ? &*only_window : nullptr); !st) return st;
  Status result;
  for (const auto& webview : events_.page_targets(event, only_window ? &*only_window : nullptr)) {
    auto st = backend_.deliver_event(webview, event, payload);
    if (!st && result) result = st;
  }
  if (!only_window)
    for (const auto& handler : events_.native_targets(event)) handler(payload);
  return result;
}

Status Runtime::set_app_menu(const Menu& menu) {
  if (menu.kind() != MenuKind::Menu) return fail("only a menu can be the application menu");
  if (auto st = backend_.set_app_menu(menu); !st) return st;
  app_menu_ = menu;
  page_app_menu_.reset();
  return {};
}

Status Runtime::show_page_app_menu(const Menu& menu) {
  if (menu.kind() != MenuKind::Menu) return fail("only a menu can be the application menu");
  if (auto st = backend_.set_app_menu(menu); !st) return st;
  page_app_menu_ = menu;
  return {};
}

Status Runtime::restore_app_menu() {
  if (!page_app_menu_) return {};
  if (app_menu_)
    if (auto st = backend_.set_app_menu(*app_menu_); !st) return st;
  page_app_menu_.reset();
  return {};
}

Status Runtime::set_window_menu(std::string_view label, std::optional<Menu> menu) {
  if (menu && menu->kind() != MenuKind::Menu) return fail("only a menu can be a window's menu");
  if (auto st = backend_.set_window_menu(label, menu); !st) return st;
  if (menu)
    window_menus_.insert_or_assign(std::string(label), std::move(*menu));
  else if (auto it = window_menus_.find(label); it != window_menus_.end())
    window_menus_.erase(it);
  return {};
}

Status Runtime::popup_menu(const Menu& menu, std::string_view label, std::optional<PixelPoint> at) {
  if (!menu.is_container()) return fail("only a menu or a submenu can pop up");
  return backend_.popup_menu(menu, label, at);
}

Status Runtime::update_tray(std::string_view id, const std::function<void(TrayState&)>& change) {
  auto it = trays_.find(id);
  if (it == trays_.end()) return fail("no tray with id " + std::string(id));
  TrayState next = it->second;
  change(next);
  if (auto st = backend_.update_tray(next); !st) return st;
  it->second = std::move(next);
  return {};
}

Status Runtime::remove_tray(std::string_view id) {
  auto it = trays_.find(id);
  if (it == trays_.end()) return fail("no tray with id " + std::string(id));
  if (auto st = backend_.remove_tray(id); !st) return st;
  trays_.erase(it);
  return {};
}

Result<Tray> Runtime::create_tray(TrayOptions options) {
  if (trays_.contains(options.id)) return fail("a tray with id " + options.id + " exists already");
  MenuEventHandler on_menu_event = std::move(options.on_menu_event);
  TrayState state = std::move(options);
  if (auto st = backend_.create_tray(state); !st) return fail(st.error());
  if (on_menu_event) menu_listeners_.push_back(std::move(on_menu_event));
  std::string id = state.id;
  trays_.emplace(id, std::move(state));
  return Tray(*this, id);
}

std::optional<Menu> Runtime::tray_menu(std::string_view id) const {
  auto it = trays_.find(id);
  return it == trays_.end() ? std::nullopt : it->second.menu;
}

Status Runtime::set_tray_menu(std::string_view id, std::optional<Menu> menu) {
  auto it = trays_.find(id);
  if (it == trays_.end()) return fail("no tray with id " + std::string(id));
  if (auto st = backend_.set_tray_menu(id, menu); !st) return st;
  it->second.menu = std::move(menu);
  return {};
}

Builder& Builder::plugin(std::unique_ptr<Plugin> plugin) {
  plugins_.push_back(std::move(plugin));
  return *this;
}
Builder& Builder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}
Builder& Builder::on_menu_event(MenuEventHandler handler) {
  menu_listeners_.push_back(std::move(handler));
  return *this;
}
Builder& Builder::invoke_handler(InvokeHandler handler) {
  invoke_handler_ = std::move(handler);
  return *this;
}

Result<std::unique_ptr<Runtime>> Builder::build(Context context, Backend& backend) {
  auto runtime = std::make_unique<Runtime>(std::move(context), backend);
  for (auto& p : plugins_) runtime->add_plugin(std::move(p));
  plugins_.clear();
  runtime->set_setup(std::move(setup_));
  for (auto& l : menu_listeners_) runtime->add_menu_listener(std::move(l));
  menu_listeners_.clear();
  runtime->set_invoke_handler(std::move(invoke_handler_));
  if (auto st = runtime->initialize_plugins(); !st) return fail(std::string(kRunFailed) + st.error());
  return runtime;
}


}  // namespace zuvo::runtime
