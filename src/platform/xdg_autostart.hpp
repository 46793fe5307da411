#pragma once
// The Linux login registration: an XDG autostart desktop entry.
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace zuvo::platform::xdg_autostart {

inline constexpr std::string_view kCannotStore = "text cannot be stored in an autostart entry: {}";

// <config home>/autostart/<name>.desktop, the config home being $XDG_CONFIG_HOME when that is an
// absolute path, else <home>/.config.
std::filesystem::path file_path(const std::filesystem::path& home, const std::optional<std::string>& xdg_config_home,
                                std::string_view name);

// A desktop entry whose Exec runs the arguments in order. Text a desktop entry cannot carry
// (invalid UTF-8, control characters other than tab, line feed, carriage return) is refused.
Result<std::string> render(std::string_view name, std::span<const std::string> program_arguments);

}  // namespace zuvo::platform::xdg_autostart
