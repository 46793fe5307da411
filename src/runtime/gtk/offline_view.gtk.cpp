/*
 * Swaps WebKit's error for the offline page and keeps trying the wanted address until a real page
 * commits. A 5xx answer is refused in decide_response and comes back as a load failure, so both
 * kinds of outage meet in load_failed, which asks retry_ for the wait, loads the page and starts
 * the timer. The timer, "Try again" and a returning network all go through try_now, and a failed
 * attempt leads to load_failed again. page_pending_ turns into showing_ when the offline page
 * commits; timer_ is 0 whenever no retry is scheduled.
 */
#include "runtime/gtk/offline_view.gtk.hpp"

#include <libsoup/soup.h>

#include <cstdio>
#include <utility>

#include "runtime/contain.hpp"
#include "runtime/offline/page.hpp"
#include "runtime/offline/retry_after.hpp"

namespace zuvo::runtime::gtk {
namespace {

namespace off = runtime::offline;

// What is not listed here counts as the network's, so an error kind that should not bring up the
// offline page has to be named. The whole policy domain is left out, since a load stopped by a
// policy decision says nothing about the connection.
off::FailureKind failure_kind(const GError* error) {
  if (!error) return off::FailureKind::NotNetwork;
  if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
      g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
    return off::FailureKind::Cancelled;
  if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL) ||
      g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST) ||
      error->domain == WEBKIT_POLICY_ERROR || error->domain == WEBKIT_DOWNLOAD_ERROR ||
      error->domain == WEBKIT_PLUGIN_ERROR)
    return off::FailureKind::NotNetwork;
  // Refused, reset, timed out, no route, no such host, a broken TLS connection: the network's.
  return off::FailureKind::Network;
}

void print_line(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

}  // namespace

OfflineView::OfflineView(WebKitWebView* view, std::string label, std::string service_origin)
    : view_(view),
      monitor_(g_network_monitor_get_default()),
      label_(std::move(label)),
      service_origin_(std::move(service_origin)) {
  // A TRUE from "decide-policy" or "load-failed" keeps later handlers from running, and handlers
  // run in the order they were connected.
  g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view_, "load-failed", G_CALLBACK(on_load_failed), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(monitor_, "network-changed", G_CALLBACK(on_network_changed), this);
}

OfflineView::~OfflineView() {
  g_signal_handlers_disconnect_by_data(view_, this);
  g_signal_handlers_disconnect_by_data(monitor_, this);
  stop_timer();
}

gboolean OfflineView::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                       gpointer self) {
  auto& offline = *static_cast<OfflineView*>(self);
  return contain_or("an answer from the service", gboolean(FALSE), [&]() -> gboolean {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
      return offline.decide_response(WEBKIT_RESPONSE_POLICY_DECISION(decision));
    // A middle click on "Try again" asks for a new window: the same request.
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
      return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    if (!uri || off::kTryAgainAddress != uri) return FALSE;
    // Never loaded, never sent outside; it means something only while the offline page is up.
    webkit_policy_decision_ignore(decision);
    if (offline.showing_) offline.try_now();
    return TRUE;
  });
}

// Looks only at the main document, so a failing image or frame leaves the page alone. A 503 with
// "Retry-After: 120" leaves refused_answer_ holding 120 s; without the header it holds an empty
// inner value, which still marks the refusal.
bool OfflineView::decide_response(WebKitResponsePolicyDecision* decision) {
  if (!webkit_response_policy_decision_is_main_frame_main_resource(decision)) return false;
  WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
  const char* uri = webkit_uri_response_get_uri(response);
  const int status = int(webkit_uri_response_get_status_code(response));
  if (!uri || !off::outage_for_status(uri, service_origin_, status)) return false;
  std::optional<std::chrono::seconds> retry_after;
  if (SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response))
    if (const char* value = soup_message_headers_get_one(headers, "Retry-After"))
      retry_after = off::parse_retry_after(value, std::chrono::system_clock::now());
  // Refused here, the answer (a gateway's raw page, or nothing at all) is never shown; the load
  // fails, and the failure puts up the offline page.
  refused_answer_ = retry_after;
  webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
  return true;
}

gboolean OfflineView::on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer self) {
  auto& offline = *static_cast<OfflineView*>(self);
  return contain_or("a failed page load", gboolean(FALSE),
                    [&]() -> gboolean { return offline.load_failed(uri, error); });
}

bool OfflineView::load_failed(const char* uri, const GError* error) {
  // Taken and cleared on every failure, even one without an address, so a refusal is not matched
  // to a later one.
  const auto refused = std::exchange(refused_answer_, std::nullopt);
  if (!uri) return false;
  std::optional<off::Outage> outage;
  std::optional<std::chrono::seconds> retry_after;
  // The view's own refusal arrives as a policy error, which failure_kind would call NotNetwork, so
  // it is recognised first.
  if (refused && g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)) {
    outage = off::Outage::Unavailable;
    retry_after = *refused;
  } else {
    outage = off::outage_for_failure(uri, service_origin_, failure_kind(error));
  }
  if (!outage) return false;
  const auto wait = retry_.failed(uri, *outage, retry_after, g_random_double());
  page_pending_ = true;
  // No base address: the page is nobody's origin, and the view's address stays the one wanted.
  webkit_web_view_load_alternate_html(view_, off::page_html(*outage).c_str(), uri, nullptr);
  // A repeated failure replaces the pending retry. `g_timeout_add` reads the count as
  // milliseconds, so `wait` has to be in that unit.
  stop_timer();
  timer_ = g_timeout_add(guint(wait.count()), on_timer, this);
  print_line(off::status_line(label_, *outage, wait));
  return true;
}

// The commit after load_failed finds page_pending_ true: showing_ becomes true and the retry stays
// scheduled. The next commit finds it false, so another page is up, retry_ is told and the timer
// stopped.
void OfflineView::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  auto& offline = *static_cast<OfflineView*>(self);
  if (event != WEBKIT_LOAD_COMMITTED) return;
  contain("a page commit", [&] {
    offline.showing_ = std::exchange(offline.page_pending_, false);
    if (offline.showing_) return;
    offline.retry_.page_loaded();
    offline.stop_timer();
  });
}

void OfflineView::on_network_changed(GNetworkMonitor*, gboolean available, gpointer self) {
  auto& offline = *static_cast<OfflineView*>(self);
  contain("the network coming back", [&] {
    if (available && offline.showing_ && offline.retry_.retries_when_network_returns()) offline.try_now();
  });
}

gboolean OfflineView::on_timer(gpointer self) {
  auto& offline = *static_cast<OfflineView*>(self);
  // Cleared first, because returning G_SOURCE_REMOVE already removes this source; try_now must not
  // remove it too, and a timer set meanwhile keeps its id.
  offline.timer_ = 0;
  contain("trying the service again", [&] { offline.try_now(); });
  return G_SOURCE_REMOVE;
}

void OfflineView::try_now() {
  // An early attempt cancels the scheduled one, so the address is not loaded twice.
  stop_timer();
  if (!retry_.offline()) return;
  webkit_web_view_load_uri(view_, retry_.wanted().c_str());
}

void OfflineView::stop_timer() {
  if (timer_) g_source_remove(std::exchange(timer_, 0u));
}

}  // namespace zuvo::runtime::gtk
