#pragma once
// One call's answer on its way back to the page. The core may answer from any thread; the text
// goes to the engine on the UI thread. A call the core drops without an answer still settles the
// page's promise, so no page waits forever.
#include <atomic>
#include <concepts>
#include <string>
#include <string_view>
#include <utility>

#include "runtime/backend.hpp"
#include "runtime/bridge/protocol.hpp"
#include "base/json.hpp"
#include "base/result.hpp"

namespace zuvo::runtime::bridge {

inline constexpr std::string_view kDroppedCall = "the call was dropped without an answer";

// The engine's way back to one message: a small handle that outlives its webview if need be.
// Copies are cheap, and a moved-from handle holds nothing: it travels to the UI thread inside a
// posted task, so that only the UI thread ever lets go of the engine's reply.
//   may_send_now()  UI thread: whether an answer due now may go out at once rather than from the
//                   UI loop's next turn (an engine whose replies are quicker in bursts says no to
//                   all but the first one of a turn);
//   send(text)      UI thread, once: the answer's text (ASCII, no NUL) to the page; the handle may
//                   let go of the engine's reply then.
template <class R>
concept EngineReply = std::copy_constructible<R> && requires(R& reply, const std::string& text) {
  { reply.may_send_now() } -> std::convertible_to<bool>;
  reply.send(text);
};

template <EngineReply R>
class Answer {
 public:
  Answer(Backend& backend, R reply) : backend_(backend), reply_(std::move(reply)) {}
  ~Answer() {
    if (sent_.load()) return;
    std::string text = format_answer(fail(std::string(kDroppedCall)));
    if (backend_.on_main_thread())
      reply_.send(text);
    else
      post(std::move(text));
  }
  Answer(const Answer&) = delete;
  Answer& operator=(const Answer&) = delete;

  // Any thread; only the first answer counts.
  void give(const Result<Json>& outcome) {
    if (sent_.exchange(true)) return;
    if (backend_.on_main_thread() && reply_.may_send_now()) {
      reply_.send(format_answer(outcome));
      return;
    }
    post(format_answer(outcome));
  }

 private:
  // The reply moves into the task, so that only the UI thread ever lets go of it.
  void post(std::string text) {
    backend_.post_to_main([reply = std::move(reply_), text = std::move(text)]() mutable { reply.send(text); });
  }

  Backend& backend_;
  R reply_;
  std::atomic<bool> sent_{false};
};

}  // namespace zuvo::runtime::bridge
