#pragma once
// Which file to start after an update: in a macOS bundle, the executable the (new) bundle's
// Contents/Info.plist names as CFBundleExecutable; anywhere else, the same path again.
#include <filesystem>

#include "base/result.hpp"

namespace zuvo::updater {

Result<std::filesystem::path> restart_target(const std::filesystem::path& running_executable);

}  // namespace zuvo::updater
