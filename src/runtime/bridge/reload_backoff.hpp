#pragma once
// When a page's web process ends, the page is loaded again. A page that keeps taking its process
// down would otherwise reload in a tight loop: after a second end within a minute, each reload waits
// twice as long as the one before (1 s, 2 s, 4 s … at most 30 s); a quiet minute starts over.
#include <chrono>
#include <optional>

namespace zuvo::runtime::bridge {

class ReloadBackoff {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kQuiet{60};
  static constexpr std::chrono::milliseconds kFirstWait{1000};
  static constexpr std::chrono::milliseconds kLongestWait{30000};

  // How long to wait before reloading, for a process that ended at `now`.
  std::chrono::milliseconds next_wait(Clock::time_point now);

 private:
  std::optional<Clock::time_point> last_end_;
  int streak_ = 0;
};

}  // namespace zuvo::runtime::bridge
