#pragma once
// One zuvoctl subcommand. Each lives in its own file and is listed in commands.cpp.
#include <span>
#include <string_view>

namespace zuvoctl {

struct Command {
  std::string_view name;
  std::string_view usage;    // arguments after the name, e.g. "INPUT [BASE]"
  std::string_view summary;  // one line for the help text
  // Receives the arguments after the subcommand name. Returns the exit status; a return
  // of kUsageError makes main print the usage line.
  int (*run)(std::span<const std::string_view> args);
};

inline constexpr int kUsageError = 2;

std::span<const Command> commands();

}  // namespace zuvoctl
