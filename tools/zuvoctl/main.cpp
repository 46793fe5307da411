// zuvoctl: diagnostics for developers and support staff. `zuvoctl SUBCOMMAND ARGS...`
#include <iostream>
#include <string_view>
#include <vector>

#include "command.hpp"

namespace {

// Returns the error status so that callers can return it directly; the help branch discards it and
// exits with 0.
int usage(std::ostream& out) {
  out << "usage: zuvoctl SUBCOMMAND [ARGS...]\n";
  for (const auto& command : zuvoctl::commands())
    out << "  zuvoctl " << command.name << " " << command.usage << "  " << command.summary << "\n";
  return zuvoctl::kUsageError;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.empty()) return usage(std::cerr);
  if (args[0] == "-h" || args[0] == "--help" || args[0] == "help") {
    usage(std::cout);
    return 0;
  }
  for (const auto& command : zuvoctl::commands()) {
    if (command.name != args[0]) continue;
    // The subcommand name is cut off, so a command sees its own arguments from index 0.
    const int status = command.run(std::span(args).subspan(1));
    // Other statuses pass through without this line, so a command that fails with 1 reports its
    // own error.
    if (status == zuvoctl::kUsageError)
      std::cerr << "usage: zuvoctl " << command.name << " " << command.usage << "\n";
    return status;
  }
  std::cerr << "zuvoctl: unknown subcommand '" << args[0] << "'\n";
  return usage(std::cerr);
}
