#pragma once
// What pages report (POST /report), numbered in arrival order, for the harness to read back.
#include <cstdint>
#include <mutex>
#include <vector>

#include <nlohmann/json.hpp>

namespace zuvo::devservice {

class ReportStore {
 public:
  // Stores the report with its number and arrival time; answers the number.
  std::uint64_t add(nlohmann::json report, const std::string& server);
  // Every report numbered above `since`.
  nlohmann::json since(std::uint64_t since) const;

 private:
  mutable std::mutex mutex_;
  std::vector<nlohmann::json> reports_;
};

}  // namespace zuvo::devservice
