#pragma once
// A window's WebKit webview as the page bridge's engine: the bridge scripts, the reply handler in
// the bridge's isolated world, and what WebKit reports (messages, commits, crashes, navigation)
// handed to the window's PageBridge.
#include <webkit2/webkit2.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/bridge/engine.hpp"
#include "runtime/bridge/page_bridge.hpp"
#include "runtime/gtk/offline_view.gtk.hpp"
#include "runtime/gtk/owned.gtk.hpp"

namespace zuvo::runtime::gtk {

class GtkBackend;

class Webview final : public bridge::Engine {
 public:
  // A view made with a related view shares its web process (and the context's network session);
  // its scripts, reply handler and bridge stay its own.
  Webview(GtkBackend& backend, std::string label, WebKitWebContext* context, WebKitWebView* related = nullptr);
  ~Webview() override;
  Webview(const Webview&) = delete;
  Webview& operator=(const Webview&) = delete;

  WebKitWebView* view() const { return view_.get(); }
  GtkWidget* widget() const { return GTK_WIDGET(view_.get()); }
  bridge::PageBridge& bridge() { return bridge_; }

  void evaluate_in_bridge_world(const std::string& script) override;
  void load(const std::string& address) override;
  void reload() override;
  void run_after(std::chrono::milliseconds delay, std::function<void()> task) override;

 private:
  struct Timer;
  static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                             gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static void on_process_gone(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self);
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer self);
  static gboolean on_timer(gpointer timer);
  // Leaves of the engine's right-click menu what works in an application; TRUE: no menu at all.
  static gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult* hit,
                                  gpointer self);
  bool trim_context_menu(WebKitContextMenu* menu, WebKitHitTestResult* hit);

  GtkBackend& backend_;
  Ref<WebKitUserContentManager> content_;
  Ref<WebKitWebView> view_;
  std::unique_ptr<OfflineView> offline_;  // goes before the view it listens to
  bridge::PageBridge bridge_;
  std::vector<guint> timers_;  // pending run_after tasks, removed with the webview
};

}  // namespace zuvo::runtime::gtk
