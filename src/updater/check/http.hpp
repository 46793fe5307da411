#pragma once
// The updater's HTTPS client (libcurl): certificate and host-name verification always on, https
// only (redirects included), redirects followed up to a limit, bodies streamed. Failure texts read
// "<kind> for url (<url>)" with the kinds "error sending request", "request or response body
// error", "error decoding response body", "error following redirect"; a client that cannot be set
// up fails with "builder error" alone. Callable from any thread; every request uses its own handle.
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.hpp"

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

// The User-Agent of every update request: "zuvo-updater/<version of this build>".
std::string user_agent();

enum class HttpFailure { Builder, SendingRequest, Body, Decoding, Redirect };

// The display text of a failure of a request to `url` ("builder error" ignores the URL).
std::string http_failure_text(HttpFailure kind, std::string_view url);

// The final response's status line and headers (after redirects).
struct HttpHead {
  long status = 0;
  std::vector<std::pair<std::string, std::string>> headers;  // in order, values without surrounding blanks

  // The first header of that name (ASCII case-insensitive).
  std::optional<std::string_view> header(std::string_view name) const;
};

struct HttpHandlers {
  // Called once with the final response's headers, before its first body piece (or after the
  // transfer when it has no body); false skips the body.
  std::function<bool(const HttpHead&)> on_head;
  // Called for every piece of the body as it arrives; false stops the transfer at once, and the
  // request fails with the body error (a body larger than the caller allows, for instance).
  std::function<bool(std::span<const std::uint8_t>)> on_data;
};

struct HttpError {
  HttpFailure kind;
  std::string text;  // http_failure_text(kind, url)
};

// GET `url` with the given Accept value. The head of the final response, or the failure.
// An exception thrown by a handler stops the transfer and reaches the caller.
std::expected<HttpHead, HttpError> http_get(const std::string& url, std::string_view accept,
                                            const HttpOptions& options, const HttpHandlers& handlers);

}  // namespace zuvo::updater
