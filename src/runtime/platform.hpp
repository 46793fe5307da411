#pragma once
// Facts about the system this build runs on, answered in one place so that no other portable file
// needs to know which system it is.
#include <filesystem>

#include "base/result.hpp"

namespace zuvo::runtime {

enum class HostOs { MacOS, Linux };

// The system this build is made for.
HostOs host_os();

// The running executable's absolute path, as the system reported it the first time it was asked
// (links resolved); the runtime asks at start-up. Used to
// register the application with the system, to restart it and to find the installation to update.
Result<std::filesystem::path> executable_path();

}  // namespace zuvo::runtime
