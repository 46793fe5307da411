#include "command.hpp"

namespace zuvoctl {

int run_url(std::span<const std::string_view> args);

std::span<const Command> commands() {
  static constexpr Command table[] = {
      {"url", "INPUT [BASE]", "parse INPUT (against BASE) as a URL and print its parts as JSON", run_url},
  };
  return table;
}

}  // namespace zuvoctl
