// Feeds the differential check in tools/url-reference: one JSON array [input, base or null]
// a line on standard input, one JSON object a line on standard output, in the same order.
// The object holds the URL API's accessors, {"failure": true}, or {"base_failure": true}.
// A long-lived process rather than zuvoctl per input, so thousands of inputs take seconds.
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "url/url.hpp"

namespace {

using nlohmann::json;

json record(const zuvo::url::Url& url) {
  return {
      {"href", url.href()},         {"origin", url.origin()},     {"protocol", url.protocol()},
      {"username", url.username()}, {"password", url.password()}, {"host", url.host()},
      {"hostname", url.hostname()}, {"port", url.port()},         {"pathname", url.pathname()},
      {"search", url.search()},     {"hash", url.hash()},
  };
}

json answer(const std::string& line) {
  const json request = json::parse(line, nullptr, false);
  if (!request.is_array() || request.empty() || !request[0].is_string())
    return {{"error", "expected [input, base or null]"}};
  std::optional<zuvo::url::Url> base;
  if (request.size() > 1 && request[1].is_string()) {
    auto parsed = zuvo::url::parse(request[1].get<std::string>());
    if (!parsed) return {{"base_failure", true}};
    base = std::move(*parsed);
  }
  const auto url = zuvo::url::parse(request[0].get<std::string>(), base ? &*base : nullptr);
  if (!url) return {{"failure", true}, {"error", url.error()}};
  return record(*url);
}

}  // namespace

int main() {
  std::ios::sync_with_stdio(false);
  std::string line;
  while (std::getline(std::cin, line))
    std::cout << answer(line).dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
  std::cout.flush();
  return 0;
}
