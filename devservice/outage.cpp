/*
 * Simulates a failing service by putting a check in front of the server's routing. The two POST
 * routes set and clear a shared state, and the check reads it on each request that is not exempt.
 * While a status is set, the check answers by itself and the normal routes are not reached.
 */
#include "outage.hpp"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace zuvo::devservice {
namespace {

// Requests run on several threads, so both fields are read and written under the mutex.
struct Outage {
  std::mutex mutex;
  std::optional<int> status;  // none: the service is up
  std::string retry_after;
};

// Without the end path here, an outage could not be switched off again.
bool exempt(const std::string& path) {
  return path == "/report" || path == "/reports" || path == "/e2e-outage" || path == "/e2e-outage-end";
}

}  // namespace

void add_outage_switch(httplib::Server& server) {
  auto outage = std::make_shared<Outage>();
  server.set_pre_routing_handler([outage](const httplib::Request& req, httplib::Response& res) {
    if (exempt(req.path)) return httplib::Server::HandlerResponse::Unhandled;
    std::lock_guard lock(outage->mutex);
    if (!outage->status) return httplib::Server::HandlerResponse::Unhandled;
    res.status = *outage->status;
    if (!outage->retry_after.empty()) res.set_header("Retry-After", outage->retry_after);
    res.set_header("Cache-Control", "no-store");
    return httplib::Server::HandlerResponse::Handled;
  });
  server.Post("/e2e-outage", [outage](const httplib::Request& req, httplib::Response& res) {
    int status = 503;
    if (req.has_param("status")) {
      const std::string text = req.get_param_value("status");
      // "5030" becomes 0 and "5x3" becomes 5, so the range check below refuses both.
      status = text.size() == 3 && text[0] == '5' ? std::stoi(text) : 0;
    }
    const std::string retry_after = req.has_param("retry-after") ? req.get_param_value("retry-after") : "";
    if (status < 500 || status > 599 || retry_after.size() > 64 || retry_after.find_first_of("\r\n") != std::string::npos) {
      res.status = 400;
      res.set_content("status must be 500-599, retry-after one short line\n", "text/plain");
      return;
    }
    // Locked only after validation, so a refused request leaves a running outage as it was.
    std::lock_guard lock(outage->mutex);
    outage->status = status;
    outage->retry_after = retry_after;
    res.set_content("{}", "application/json");
  });
  server.Post("/e2e-outage-end", [outage](const httplib::Request&, httplib::Response& res) {
    std::lock_guard lock(outage->mutex);
    outage->status.reset();
    res.set_content("{}", "application/json");
  });
}

}  // namespace zuvo::devservice
