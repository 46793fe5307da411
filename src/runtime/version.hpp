#pragma once
// The runtime's own version, answered by `plugin:app|runtime_version`.
#include <string_view>

namespace zuvo::runtime {

inline constexpr std::string_view kRuntimeVersion = "1.0.0";

}  // namespace zuvo::runtime
