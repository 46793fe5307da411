/*
 * Keeps a window's retry state: failures record the outage and address and lengthen the wait,
 * while a loaded page clears all but the address.
 */
#include "runtime/offline/retry.hpp"

#include <algorithm>

namespace zuvo::runtime::offline {

Retry::ms Retry::failed(std::string_view address, Outage outage, std::optional<std::chrono::seconds> retry_after,
                        double jitter) {
  outage_ = outage;
  wanted_ = std::string(address);
  // Doubling stops at the cap long before the shift could overflow.
  const int doublings = std::min(failures_, 6);
  failures_ = std::min(failures_ + 1, 1000);
  if (retry_after) return std::clamp<ms>(*retry_after, kShortestRetryAfter, kLongestRetryAfter);
  // The spread follows the cap: a sixth failure's 64 s becomes 60 s, then 54 to 66 s.
  const ms base = std::min(kFirstWait * (1 << doublings), kLongestWait);
  const double factor = 1.0 - kSpread + 2.0 * kSpread * std::clamp(jitter, 0.0, 1.0);
  return ms(static_cast<ms::rep>(double(base.count()) * factor));
}

void Retry::page_loaded() {
  outage_.reset();
  failures_ = 0;
}

}  // namespace zuvo::runtime::offline
