#pragma once
// The page bridge of one webview, the same for every backend: reads the calls the bridge script
// sends and hands them to the runtime with the caller's origin decided, answers them, delivers
// events, keeps a crashed page coming back without spinning the machine, and decides which
// addresses a page may send to the system's handlers. The backend reports what its engine sees
// and supplies the engine operations; nothing here knows a toolkit.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/bridge/answer.hpp"
#include "runtime/bridge/engine.hpp"
#include "runtime/bridge/reload_backoff.hpp"
#include "runtime/invoke.hpp"
#include "base/json.hpp"

namespace zuvo::runtime {
class Runtime;
}

namespace zuvo::runtime::bridge {

class PageBridge {
 public:
  // `label` names the window and its webview alike; `engine` outlives the bridge.
  PageBridge(Runtime& runtime, std::string label, Engine& engine);
  PageBridge(const PageBridge&) = delete;
  PageBridge& operator=(const PageBridge&) = delete;

  const std::string& label() const { return label_; }

  // A message from the bridge script: one call, answered exactly once through `reply`. Text that
  // is not a call (or no text at all) is answered as malformed.
  template <EngineReply R>
  void on_message(std::string_view text, R reply) {
    auto answer = std::make_shared<Answer<R>>(backend_, std::move(reply));
    call(text, Responder([answer = std::move(answer)](Result<Json> outcome) { answer->give(outcome); }));
  }
  // The webview committed a new document at `address` (empty when it has none).
  void on_committed(std::string_view address);
  // The page's web process ended: the page starts over and is loaded again, later each time
  // while it keeps ending.
  void on_web_process_ended();
  // Hands one event to the page's listeners.
  void deliver_event(std::string_view event, const Json& payload);

  // Whether a navigation of the page's own view to `address` loads there. Web addresses do (a
  // cross-origin page loads, and is foreign); anything else belongs to the system's handlers.
  static bool loads_in_view(std::string_view address);
  // The page wants `address` opened outside the app: a new window it asked for, or an address its
  // view does not load. Only on the user's gesture, and only to a web page unless the page is the
  // app's own; the shell plug-in's `open` pattern has the last word.
  void open_outside(std::string_view address, bool user_gesture);

 private:
  void call(std::string_view text, Responder responder);

  Runtime& runtime_;
  Backend& backend_;
  Engine& engine_;
  std::string label_;
  // The origin of the document the webview last committed; the bridge's report must agree with it.
  std::optional<std::string> committed_origin_;
  ReloadBackoff reload_backoff_;
};

}  // namespace zuvo::runtime::bridge
