#include "runtime/gtk/webview.gtk.hpp"

#include <algorithm>

#include "runtime/bridge/scripts.hpp"
#include "runtime/contain.hpp"
#include "runtime/gtk/backend.gtk.hpp"
#include "runtime/gtk/bridge_reply.gtk.hpp"

namespace zuvo::runtime::gtk {
namespace {

std::string request_uri(WebKitNavigationAction* action) {
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  return uri ? uri : "";
}

void add_script(WebKitUserContentManager* content, const char* source, const char* world) {
  Owned<WebKitUserScript> script(
      world ? webkit_user_script_new_for_world(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, nullptr, nullptr)
            : webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  webkit_user_content_manager_add_script(content, script.get());
}

}  // namespace

struct Webview::Timer {
  Webview* owner;
  std::function<void()> task;
};

Webview::Webview(GtkBackend& backend, std::string label, WebKitWebContext* context)
    : backend_(backend),
      content_(webkit_user_content_manager_new()),
      bridge_(backend.runtime(), std::move(label), *this) {
  add_script(content_.get(), bridge::world_script(), bridge::kWorldName);
  add_script(content_.get(), bridge::page_script(), nullptr);
  // The handler exists only in the isolated world; the page's own world has nothing to call.
  webkit_user_content_manager_register_script_message_handler_with_reply(content_.get(), bridge::kHandlerName,
                                                                         bridge::kWorldName);
  const std::string signal = std::string("script-message-with-reply-received::") + bridge::kHandlerName;
  g_signal_connect(content_.get(), signal.c_str(), G_CALLBACK(on_message), this);

  view_ = Ref<WebKitWebView>::sink(WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content_.get(), nullptr)));
  g_signal_connect(view_.get(), "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view_.get(), "web-process-terminated", G_CALLBACK(on_process_gone), this);
  g_signal_connect(view_.get(), "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view_.get(), "create", G_CALLBACK(on_create), this);
}

Webview::~Webview() {
  // The widget may outlive this object inside its window for a moment; it must not call back.
  g_signal_handlers_disconnect_by_data(view_.get(), this);
  g_signal_handlers_disconnect_by_data(content_.get(), this);
  for (guint id : timers_) g_source_remove(id);
}

gboolean Webview::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                             gpointer self) {
  auto& webview = *static_cast<Webview*>(self);
  Owned<gchar> text(jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr);
  // A call that throws is answered by the runtime; what is left here would be the bridge's own.
  contain("a page call", [&] {
    webview.bridge_.on_message(text ? std::string_view(text.get()) : std::string_view(), ScriptReply(reply));
  });
  return TRUE;
}

void Webview::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  auto& webview = *static_cast<Webview*>(self);
  contain("a page load", [&] {
    if (event == WEBKIT_LOAD_COMMITTED) {
      const char* uri = webkit_web_view_get_uri(view);
      webview.bridge_.on_committed(uri ? uri : "");
    }
    // Finished comes after a failed load too.
    if (event == WEBKIT_LOAD_FINISHED) webview.backend_.on_load_finished(webview.bridge_.label());
  });
}

void Webview::on_process_gone(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
  contain("the end of a web process", [&] { static_cast<Webview*>(self)->bridge_.on_web_process_ended(); });
}

gboolean Webview::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto& bridge = static_cast<Webview*>(self)->bridge_;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const std::string uri = request_uri(action);
  const bool gesture = webkit_navigation_action_is_user_gesture(action);
  // No second webview ever gets the bridge: new windows belong to the system browser.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION && bridge::PageBridge::loads_in_view(uri)) return FALSE;
  webkit_policy_decision_ignore(decision);
  contain("opening an address outside", [&] { bridge.open_outside(uri, gesture); });
  return TRUE;
}

GtkWidget* Webview::on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer self) {
  auto& bridge = static_cast<Webview*>(self)->bridge_;
  if (webkit_navigation_action_is_user_gesture(action))
    contain("opening an address outside", [&] { bridge.open_outside(request_uri(action), true); });
  return nullptr;
}

void Webview::evaluate_in_bridge_world(const std::string& script) {
  webkit_web_view_evaluate_javascript(view_.get(), script.c_str(), gssize(script.size()), bridge::kWorldName, nullptr,
                                      nullptr, nullptr, nullptr);
}

void Webview::load(const std::string& address) { webkit_web_view_load_uri(view_.get(), address.c_str()); }

void Webview::reload() { webkit_web_view_reload(view_.get()); }

void Webview::run_after(std::chrono::milliseconds delay, std::function<void()> task) {
  timers_.push_back(timeout_owning(guint(delay.count()), on_timer, Timer{this, std::move(task)}));
}

gboolean Webview::on_timer(gpointer data) {
  auto& timer = *static_cast<Timer*>(data);
  std::erase(timer.owner->timers_, g_source_get_id(g_main_current_source()));
  contain("a page's timer", timer.task);
  return G_SOURCE_REMOVE;
}

}  // namespace zuvo::runtime::gtk
