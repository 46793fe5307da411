#pragma once
#include <string_view>

namespace zuvo::runtime {

// Start-up failures the application cannot recover from: one line on standard error, then the
// process ends with status 101 (the same status as a context that cannot be built).
[[noreturn]] void fatal(std::string_view message);

}  // namespace zuvo::runtime
