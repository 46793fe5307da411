/*
 * Counts the swaps under way in one process-wide record under a mutex, and lets the quit path
 * close the door to new ones and wait for the count to reach zero.
 */
#include "updater/package/swap_guard.hpp"

#include <condition_variable>
#include <mutex>

namespace zuvo::updater {
namespace {

struct Guard {
  std::mutex mutex;
  std::condition_variable idle;
  int swaps = 0;
  int waiting = 0;
  bool quitting = false;
};

Guard& guard() {
  static Guard instance;
  return instance;
}

}  // namespace

std::optional<SwapHold> SwapHold::begin() {
  auto& g = guard();
  std::lock_guard lock(g.mutex);
  if (g.quitting) return std::nullopt;
  ++g.swaps;
  return SwapHold();
}

// The source gives up its hold, so one begin() is matched by one decrement however often the hold
// moves.
SwapHold::SwapHold(SwapHold&& other) noexcept : held_(other.held_) { other.held_ = false; }

SwapHold::~SwapHold() {
  if (!held_) return;
  auto& g = guard();
  {
    std::lock_guard lock(g.mutex);
    --g.swaps;
  }
  g.idle.notify_all();
}

bool finish_swaps_before_exit(std::chrono::milliseconds bound) {
  auto& g = guard();
  std::unique_lock lock(g.mutex);
  // Set under the same lock that begin() takes, so no swap can slip in between this and the wait;
  // it is never reset.
  g.quitting = true;
  ++g.waiting;
  const bool idle = g.idle.wait_for(lock, bound, [&] { return g.swaps == 0; });
  --g.waiting;
  return idle;
}

int threads_waiting_for_swaps() {
  auto& g = guard();
  std::lock_guard lock(g.mutex);
  return g.waiting;
}

}  // namespace zuvo::updater
