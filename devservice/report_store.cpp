/*
 * Keeps reports in memory in arrival order, with one mutex guarding both adding and reading.
 */
#include "report_store.hpp"

#include <chrono>

namespace zuvo::devservice {

std::uint64_t ReportStore::add(nlohmann::json report, const std::string& server) {
  // Wall-clock milliseconds, so a harness can compare them with its own launch time.
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch()).count();
  std::lock_guard lock(mutex_);
  // Taken under the lock, so report n sits at index n - 1.
  const std::uint64_t seq = reports_.size() + 1;
  reports_.push_back({{"seq", seq}, {"at_ms", now}, {"server", server}, {"report", std::move(report)}});
  return seq;
}

nlohmann::json ReportStore::since(std::uint64_t since) const {
  std::lock_guard lock(mutex_);
  nlohmann::json out = nlohmann::json::array();
  // With `since` 2 the loop starts at index 2, which is report 3.
  for (std::size_t i = since; i < reports_.size(); ++i) out.push_back(reports_[i]);
  return out;
}

}  // namespace zuvo::devservice
