// zuvoctl update check [--endpoint URL] [--version V]: asks the update endpoint the way the
// application does and prints "up-to-date" or "update available: <current> -> <version>" with the
// package URL; a failure goes to stderr with exit status 1. Defaults: the endpoint template and the
// version this build carries. Development builds also take --ca FILE, a CA to trust besides the
// system's (for loopback test servers); release builds trust the system's roots only.
#include <iostream>
#include <optional>
#include <string>

#include "command.hpp"
#include "updater/check/check.hpp"

namespace zuvoctl {

int run_update_check(std::span<const std::string_view> args) {
  if (args.empty() || args[0] != "check" || args.size() % 2 != 1) return kUsageError;
  std::string endpoint = ZUVOCTL_UPDATE_ENDPOINT;
  std::string version = ZUVOCTL_APP_VERSION;
  zuvo::updater::HttpOptions http;
  for (std::size_t i = 1; i < args.size(); i += 2) {
    if (args[i] == "--endpoint") endpoint = args[i + 1];
    else if (args[i] == "--version") version = args[i + 1];
#ifdef ZUVO_DEV_BUILD
    else if (args[i] == "--ca") http.extra_ca_file = std::string(args[i + 1]);
#endif
    else return kUsageError;
  }

  const std::vector<std::string> endpoints{endpoint};
  if (auto secure = zuvo::updater::check_endpoints_secure(endpoints); !secure) {
    std::cerr << secure.error() << "\n";
    return 1;
  }
  // Nothing is installed from here, so the install location stays empty.
  const auto result = zuvo::updater::check_for_update({endpoints, version, {}, http});
  if (!result) {
    std::cerr << result.error() << "\n";
    return 1;
  }
  if (!*result) {
    std::cout << "up-to-date\n";
    return 0;
  }
  const auto& record = **result;
  std::cout << "update available: " << record.current_version << " -> " << record.version << "\n"
            << "url: " << record.download_url << "\n";
  return 0;
}

}  // namespace zuvoctl
