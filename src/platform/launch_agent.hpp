#pragma once
// The macOS login registration: a per-user launchd agent that runs the program at load.
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace zuvo::platform::launch_agent {

inline constexpr std::string_view kCannotStore = "text cannot be stored in a launch agent: {}";

// <home>/Library/LaunchAgents/<name>.plist
std::filesystem::path file_path(const std::filesystem::path& home, std::string_view name);

// An XML property list (1.0, UTF-8): Label = name, ProgramArguments = the arguments in order,
// RunAtLoad = true. Text XML cannot carry (most control characters) is refused, naming it.
Result<std::string> render(std::string_view name, std::span<const std::string> program_arguments);

}  // namespace zuvo::platform::launch_agent
