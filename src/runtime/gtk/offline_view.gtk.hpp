#pragma once
// A webview's offline page: when a top-level load of the service's own origin fails on the network
// or is answered 5xx, the window shows the app's own page in place of the engine's error (the
// view's address stays the one that failed) and loads that address again after a back-off, at once
// on "Try again", and at once when the network comes back. What counts and how long to wait is
// decided in runtime/offline; this only wires WebKit and GIO to it.
#include <webkit2/webkit2.h>

#include <chrono>
#include <optional>
#include <string>

#include "runtime/offline/retry.hpp"

namespace zuvo::runtime::gtk {

class OfflineView {
 public:
  // Connects to `view` before anyone else does, so that it sees answers and failures first.
  OfflineView(WebKitWebView* view, std::string label, std::string service_origin);
  ~OfflineView();
  OfflineView(const OfflineView&) = delete;
  OfflineView& operator=(const OfflineView&) = delete;

  // Whether the document the view last committed is the offline page (no page of the service).
  bool showing() const { return showing_; }

 private:
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self);
  static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static void on_network_changed(GNetworkMonitor*, gboolean available, gpointer self);
  static gboolean on_timer(gpointer self);

  bool decide_response(WebKitResponsePolicyDecision* decision);
  bool load_failed(const char* uri, const GError* error);
  void try_now();
  void stop_timer();

  WebKitWebView* view_;  // the Webview owns it and outlives this
  GNetworkMonitor* monitor_;  // GIO's own, for the whole process
  std::string label_;
  std::string service_origin_;
  offline::Retry retry_;
  // An answer this view refused for its 5xx status, with the wait it asked for: the failure that
  // follows is its.
  std::optional<std::optional<std::chrono::seconds>> refused_answer_;
  bool page_pending_ = false;  // the offline page is on its way in
  bool showing_ = false;
  guint timer_ = 0;
};

}  // namespace zuvo::runtime::gtk
