// zuvoctl url INPUT [BASE]: the URL record as one line of JSON, or the failure on stderr.
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "command.hpp"
#include "url/url.hpp"

namespace zuvoctl {

int run_url(std::span<const std::string_view> args) {
  if (args.empty() || args.size() > 2) return kUsageError;
  std::optional<zuvo::url::Url> base;
  if (args.size() == 2) {
    auto parsed = zuvo::url::parse(args[1]);
    if (!parsed) {
      std::cerr << "base: " << parsed.error() << "\n";
      return 1;
    }
    base = std::move(*parsed);
  }
  const auto url = zuvo::url::parse(args[0], base ? &*base : nullptr);
  if (!url) {
    std::cerr << url.error() << "\n";
    return 1;
  }
  // nlohmann::json keeps object keys sorted.
  const nlohmann::json record = {
      {"href", url->href()},         {"origin", url->origin()},     {"protocol", url->protocol()},
      {"username", url->username()}, {"password", url->password()}, {"host", url->host()},
      {"hostname", url->hostname()}, {"port", url->port()},         {"pathname", url->pathname()},
      {"search", url->search()},     {"hash", url->hash()},
  };
  std::cout << record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  return 0;
}

}  // namespace zuvoctl
