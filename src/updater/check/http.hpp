#pragma once
// The updater's HTTPS client (libcurl): certificate and host-name verification always on, redirects
// followed up to a limit, bodies streamed. Failure texts read "<kind> for url (<url>)" with the kinds
// "builder error" (no URL part), "error sending request", "request or response body error",
// "error decoding response body", "error following redirect", "error upgrading connection".
// Callable from any thread; every request uses its own handle.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "runtime/result.hpp"

namespace zuvo::updater {

struct HttpOptions {
  // Trusted besides the system's roots. Only tests and development builds set it; never read from
  // the run-time configuration.
  std::optional<std::filesystem::path> extra_ca_file;
  // A server that accepts and then says nothing must not keep a check waiting forever.
  std::chrono::milliseconds connect_timeout{std::chrono::seconds(30)};
  std::chrono::milliseconds stall_timeout{std::chrono::seconds(60)};  // no byte received for this long
  long max_redirects = 10;
};

// The User-Agent of every update request.
std::string user_agent();

}  // namespace zuvo::updater
