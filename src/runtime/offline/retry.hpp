#pragma once
// One window's way back from an outage: the address the user wanted, how long to wait before
// loading it again, and when to try at once. Waits start at 2 s and double up to 60 s, each spread
// by up to 10% either way so that many windows (or many users) do not come back in step. A
// Retry-After from the service replaces the back-off for that wait, held between 1 s and 5 min so
// that neither a zero nor a far-off date leaves the window spinning or stuck. A page that loads
// starts the back-off over.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/offline/outage.hpp"

namespace zuvo::runtime::offline {

class Retry {
 public:
  using ms = std::chrono::milliseconds;
  static constexpr ms kFirstWait{2000};
  static constexpr ms kLongestWait{60000};
  static constexpr double kSpread = 0.1;
  static constexpr std::chrono::seconds kShortestRetryAfter{1};
  static constexpr std::chrono::seconds kLongestRetryAfter{300};

  // A load of `address` ended in `outage`; the offline page goes up. `retry_after` is what the
  // answer asked for, `jitter` a random number in [0, 1). Returns the wait before the next try.
  ms failed(std::string_view address, Outage outage, std::optional<std::chrono::seconds> retry_after, double jitter);
  // A page other than the offline page committed: the outage is over.
  void page_loaded();

  bool offline() const { return outage_.has_value(); }
  std::optional<Outage> outage() const { return outage_; }
  // What a retry loads: the address that failed, not the window's first page.
  const std::string& wanted() const { return wanted_; }
  // The network coming back is news only when it was the network that failed: a service that
  // answered 5xx, perhaps with a Retry-After, is left the time it asked for.
  bool retries_when_network_returns() const { return outage_ == Outage::Unreachable; }

 private:
  std::optional<Outage> outage_;
  std::string wanted_;
  int failures_ = 0;  // since the last page that loaded
};

}  // namespace zuvo::runtime::offline
