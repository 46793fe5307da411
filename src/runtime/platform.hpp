#pragma once
// The runtime's own files reach the running executable's path under this name; the platform
// (src/platform) answers it.
#include "platform/platform.hpp"

namespace zuvo::runtime {

using platform::executable_path;

}  // namespace zuvo::runtime
