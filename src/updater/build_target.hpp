#pragma once
// The platform this build offers in update requests and looks up in release manifests: the
// system's name and the kind of installation it replaces, as the platform names them, and the
// processor.
#include <string_view>

#include "platform/platform.hpp"

namespace zuvo::updater {

inline std::string_view target() { return platform::this_platform().update_target; }
inline std::string_view bundle_kind() { return platform::this_platform().bundle_kind; }

#if defined(__x86_64__)
inline constexpr std::string_view kArch = "x86_64";
#elif defined(__aarch64__)
inline constexpr std::string_view kArch = "aarch64";
#else
#error "no update architecture name for this processor"
#endif

}  // namespace zuvo::updater
