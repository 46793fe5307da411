#include "runtime/bridge/reload_backoff.hpp"

#include <algorithm>

namespace zuvo::runtime::bridge {

std::chrono::milliseconds ReloadBackoff::next_wait(Clock::time_point now) {
  const bool recent = last_end_ && now - *last_end_ < kQuiet;
  last_end_ = now;
  streak_ = recent ? streak_ + 1 : 0;
  if (streak_ == 0) return std::chrono::milliseconds(0);
  // Doubling stops at the cap long before the shift could overflow.
  const int doublings = std::min(streak_ - 1, 5);
  return std::min(kFirstWait * (1 << doublings), kLongestWait);
}

}  // namespace zuvo::runtime::bridge
