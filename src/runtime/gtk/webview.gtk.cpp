// Each window's webview: the bridge scripts, the reply handler in the bridge's isolated world,
// the committed document's origin, and where new windows and foreign schemes go.

#include "runtime/gtk/backend.gtk.hpp"
#include "runtime/bridge/call_origin.hpp"
#include "runtime/bridge/page_origin.hpp"
#include "runtime/bridge/protocol.hpp"
#include "runtime/bridge/reload_backoff.hpp"
#include "runtime/bridge/scripts.hpp"
#include "runtime/gtk/bridge_reply.gtk.hpp"
#include "runtime/plugins/shell.hpp"
#include "runtime/runtime.hpp"

namespace zuvo::runtime::gtk {
namespace {

struct WebviewLink {
  GtkBackend* backend;
  std::string label;
};

void delete_link(gpointer data) { delete static_cast<WebviewLink*>(data); }
void free_link(gpointer data, GClosure*) { delete_link(data); }

bool is_web_scheme(const std::string& scheme) {
  return scheme == "http" || scheme == "https" || scheme == "about" || scheme == "data" || scheme == "blob";
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  auto* link = static_cast<WebviewLink*>(data);
  link->backend->on_bridge_message(link->label, value, reply);
  return TRUE;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* link = static_cast<WebviewLink*>(data);
  auto* entry = link->backend->find_window(link->label);
  if (!entry) return;
  if (event == WEBKIT_LOAD_COMMITTED) link->backend->on_load_committed(*entry);
  if (event == WEBKIT_LOAD_FINISHED) link->backend->on_load_finished(*entry);  // also after a failed load
}

gboolean reload_later(gpointer data) {
  auto* link = static_cast<WebviewLink*>(data);
  if (auto* entry = link->backend->find_window(link->label)) webkit_web_view_reload(entry->webview);
  return G_SOURCE_REMOVE;
}

void on_process_gone(WebKitWebView* webview, WebKitWebProcessTerminationReason, gpointer data) {
  auto* link = static_cast<WebviewLink*>(data);
  auto* entry = link->backend->find_window(link->label);
  if (!entry) return;
  entry->committed_origin.reset();
  link->backend->runtime().page_reset(link->label);
  const auto wait = entry->reload_backoff.next_wait(bridge::ReloadBackoff::Clock::now());
  if (wait.count() == 0) {
    webkit_web_view_reload(webview);
    return;
  }
  g_timeout_add_full(G_PRIORITY_DEFAULT, guint(wait.count()), reload_later, new WebviewLink{link->backend, link->label},
                     delete_link);
}

std::string request_uri(WebKitNavigationAction* action) {
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  return uri ? uri : "";
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data) {
  auto* link = static_cast<WebviewLink*>(data);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const std::string uri = request_uri(action);
  const bool gesture = webkit_navigation_action_is_user_gesture(action);
  auto* entry = link->backend->find_window(link->label);
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // No second webview ever gets the bridge: new windows belong to the system browser.
    webkit_policy_decision_ignore(decision);
    if (entry && gesture) link->backend->open_from_page(*entry, uri);
    return TRUE;
  }
  if (is_web_scheme(bridge::scheme_of(uri))) return FALSE;  // includes cross-origin pages: they load, as foreign
  webkit_policy_decision_ignore(decision);
  if (entry && gesture) link->backend->open_from_page(*entry, uri);
  return TRUE;
}

GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
  auto* link = static_cast<WebviewLink*>(data);
  if (auto* entry = link->backend->find_window(link->label); entry && webkit_navigation_action_is_user_gesture(action))
    link->backend->open_from_page(*entry, request_uri(action));
  return nullptr;
}

}  // namespace

void GtkBackend::setup_webview(WindowEntry& entry) {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  WebKitUserScript* page = webkit_user_script_new(bridge::page_script(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                  WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  WebKitUserScript* world = webkit_user_script_new_for_world(
      bridge::world_script(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
      bridge::kWorldName, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, world);
  webkit_user_content_manager_add_script(content, page);
  webkit_user_script_unref(world);
  webkit_user_script_unref(page);
  // The handler exists only in the isolated world; the page's own world has nothing to call.
  webkit_user_content_manager_register_script_message_handler_with_reply(content, bridge::kHandlerName, bridge::kWorldName);
  g_signal_connect_data(content, "script-message-with-reply-received::zuvo", G_CALLBACK(on_message),
                        new WebviewLink{this, entry.label}, free_link, GConnectFlags(0));

  auto* webview = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_.get(),
                                               "user-content-manager", content, nullptr));
  g_object_unref(content);
  entry.webview = webview;
  g_signal_connect_data(webview, "load-changed", G_CALLBACK(on_load_changed), new WebviewLink{this, entry.label},
                        free_link, GConnectFlags(0));
  g_signal_connect_data(webview, "web-process-terminated", G_CALLBACK(on_process_gone),
                        new WebviewLink{this, entry.label}, free_link, GConnectFlags(0));
  g_signal_connect_data(webview, "decide-policy", G_CALLBACK(on_decide_policy), new WebviewLink{this, entry.label},
                        free_link, GConnectFlags(0));
  g_signal_connect_data(webview, "create", G_CALLBACK(on_create), new WebviewLink{this, entry.label}, free_link,
                        GConnectFlags(0));
}

void GtkBackend::on_load_committed(WindowEntry& entry) {
  // Saved here, not read from the view later: the view's address moves on before the previous
  // document stops sending.
  const char* uri = webkit_web_view_get_uri(entry.webview);
  entry.committed_origin = uri ? bridge::origin_of(uri) : std::nullopt;
  runtime_->page_reset(entry.label);
}

void GtkBackend::on_bridge_message(const std::string& label, JSCValue* value, WebKitScriptMessageReply* reply) {
  auto pending = std::make_shared<BridgeReply>(*this, reply);
  auto* entry = find_window(label);
  if (!entry || !jsc_value_is_string(value)) {
    pending->answer(fail("malformed bridge message"));
    return;
  }
  gchar* text = jsc_value_to_string(value);
  auto call = bridge::parse_bridge_call(text);
  g_free(text);
  if (!call) {
    pending->answer(fail(call.error()));
    return;
  }
  InvokeRequest request;
  request.command = std::move(call->command);
  request.args = std::move(call->args);
  request.window_label = label;
  request.webview_label = label;
  request.origin = bridge::decide_call_origin(call->origin, entry->committed_origin, runtime_->context().config.service_origin);
  runtime_->invoke(Invoke{std::move(request), Responder([pending](Result<Json> outcome) { pending->answer(outcome); })});
}

Status GtkBackend::deliver_event(std::string_view webview_label, std::string_view event, const Json& payload) {
  auto* entry = find_window(webview_label);
  if (!entry) return fail("webview not found: " + std::string(webview_label));
  const std::string script = bridge::event_delivery_script(event, payload);
  webkit_web_view_evaluate_javascript(entry->webview, script.c_str(), gssize(script.size()), bridge::kWorldName, nullptr,
                                      nullptr, nullptr, nullptr);
  return {};
}

void GtkBackend::open_from_page(const WindowEntry& entry, const std::string& uri) {
  if (uri.empty()) return;
  // A foreign page may send the user to a web page, never to one of our own schemes or a handler.
  const bool own = entry.committed_origin && *entry.committed_origin == runtime_->context().config.service_origin;
  const std::string scheme = bridge::scheme_of(uri);
  if (!own && scheme != "http" && scheme != "https") return;
  if (auto* shell = runtime_->app().plugin<ShellPlugin>()) (void)shell->open(runtime_->app(), uri);
}

}  // namespace zuvo::runtime::gtk
