/*
 * Passes a call's outcome to its sink at most once; copies of a responder share the deciding flag.
 */
#include "runtime/invoke.hpp"

namespace zuvo::runtime {

Responder::Responder(Sink sink) : state_(std::make_shared<State>()) { state_->sink = std::move(sink); }

bool Responder::answer(Result<Json> outcome) const {
  if (!state_ || state_->done.exchange(true)) return false;
  if (state_->sink) state_->sink(std::move(outcome));
  return true;
}

}  // namespace zuvo::runtime
