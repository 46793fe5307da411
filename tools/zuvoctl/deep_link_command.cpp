// zuvoctl deep-link URL...: what the application prints and emits when the system opens it with
// these links (one notification), through the very code the application runs.
#include <iostream>
#include <string>
#include <vector>

#include "command.hpp"
#include "main/deep_link.hpp"

namespace zuvoctl {

int run_deep_link(std::span<const std::string_view> args) {
  if (args.empty()) return kUsageError;
  const std::vector<std::string> urls(args.begin(), args.end());
  const auto outcome = zuvo::app::render_deep_link(urls);
  if (!outcome) return 0;  // the application ignores this notification: it prints nothing either
  std::cout << outcome->line << "\n"
            << outcome->event.name << " "
            << outcome->event.payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  return 0;
}

}  // namespace zuvoctl
