/*
 * Ties one webview's page to the runtime: messages are parsed, given the window's label and a
 * decided origin, then invoked, while events go back as scripts. The committed origin is the
 * shared state: commits set it, a process end clears it, and both calls and outside opens are
 * judged by it.
 */
#include "runtime/bridge/page_bridge.hpp"

#include "runtime/bridge/call_origin.hpp"
#include "runtime/bridge/page_origin.hpp"
#include "runtime/bridge/protocol.hpp"
#include "runtime/runtime.hpp"

namespace zuvo::runtime::bridge {
namespace {

// Pages from about, data and blob load in the view, but origin_of gives them no origin, so their
// calls are Foreign.
bool is_web_scheme(const std::string& scheme) {
  return scheme == "http" || scheme == "https" || scheme == "about" || scheme == "data" || scheme == "blob";
}

}  // namespace

PageBridge::PageBridge(Runtime& runtime, std::string label, Engine& engine)
    : runtime_(runtime), backend_(runtime.backend()), engine_(engine), label_(std::move(label)) {}

void PageBridge::call(std::string_view text, Responder responder) {
  auto call = parse_bridge_call(text);
  if (!call) {
    responder.answer(fail(call.error()));
    return;
  }
  InvokeRequest request;
  request.command = std::move(call->command);
  request.args = std::move(call->args);
  request.window_label = label_;
  request.webview_label = label_;
  request.origin = decide_call_origin(call->origin, committed_origin_, runtime_.context().config.service_origin);
  runtime_.invoke(Invoke{std::move(request), std::move(responder)});
}

void PageBridge::on_committed(std::string_view address) {
  // Saved at the commit, not read from the view later: the view's address moves on before the
  // previous document stops sending.
  committed_origin_ = address.empty() ? std::nullopt : origin_of(address);
  runtime_.page_reset(label_);
}

void PageBridge::on_web_process_ended() {
  // Until the next commit no origin is held, so any call is decided as Foreign.
  committed_origin_.reset();
  runtime_.page_reset(label_);
  // The first end reloads at once; further ends, each within 60 s of the last, wait 1, 2, 4, 8,
  // 16, then 30 s.
  const auto wait = reload_backoff_.next_wait(ReloadBackoff::Clock::now());
  if (wait.count() == 0) {
    engine_.reload();
    return;
  }
  engine_.run_after(wait, [this] { engine_.reload(); });
}

void PageBridge::deliver_event(std::string_view event, const Json& payload) {
  engine_.evaluate_in_bridge_world(event_delivery_script(event, payload));
}

bool PageBridge::loads_in_view(std::string_view address) { return is_web_scheme(scheme_of(address)); }

void PageBridge::open_outside(std::string_view address, bool user_gesture) {
  if (!user_gesture || address.empty()) return;
  // A foreign page may send the user to a web page, never to one of our own schemes or a handler.
  const bool own = committed_origin_ && *committed_origin_ == runtime_.context().config.service_origin;
  const std::string scheme = scheme_of(address);
  // An address that does not parse has an empty scheme, so a foreign page cannot send it out
  // either.
  if (!own && scheme != "http" && scheme != "https") return;
  if (const auto& open = runtime_.integration().open_outside) (void)open(address);
}

}  // namespace zuvo::runtime::bridge
