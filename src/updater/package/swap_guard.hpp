#pragma once
// The process must not end while an install swaps the previous bundle for the new one: between the
// two, the install location may hold neither. An install holds a SwapHold from the first change at
// the location until it has finished or been rolled back (and the previous bundle is removed); the
// application's quit path, which a logout's SIGTERM takes too, waits for it before the process
// ends, for at most kSwapHoldBound. Once a quit has begun, no new swap starts.
#include <chrono>
#include <optional>
#include <string_view>

namespace zuvo::updater {

// A swap is a few renames on one file system and the removal of the previous bundle; this is far
// more than that takes, and short enough for a session that is ending.
inline constexpr std::chrono::milliseconds kSwapHoldBound{10'000};

inline constexpr std::string_view kQuitting = "The application is quitting, so the update was not put in place";

class SwapHold {
 public:
  // A hold, or nothing once a quit has begun.
  static std::optional<SwapHold> begin();
  SwapHold(SwapHold&& other) noexcept;
  SwapHold& operator=(SwapHold&&) = delete;
  SwapHold(const SwapHold&) = delete;
  ~SwapHold();

 private:
  SwapHold() = default;
  bool held_ = true;
};

// For the quit path: refuses new swaps from now on and waits until none is under way or `bound`
// has passed; answers whether none is.
bool finish_swaps_before_exit(std::chrono::milliseconds bound = kSwapHoldBound);

// For tests: how many threads are waiting in finish_swaps_before_exit now.
int threads_waiting_for_swaps();

}  // namespace zuvo::updater
