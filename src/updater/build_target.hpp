#pragma once
// The platform this build offers in update requests and looks up in release manifests. A macOS
// build installs an application bundle ("app"); a Linux build installs its own directory
// (<prefix>/lib/zuvo, marked by zuvo-bundle.json), a kind named "dir".
#include <string_view>

#include "runtime/platform.hpp"

namespace zuvo::updater {

inline std::string_view target() { return runtime::host_os() == runtime::HostOs::MacOS ? "darwin" : "linux"; }
inline std::string_view bundle_kind() { return runtime::host_os() == runtime::HostOs::MacOS ? "app" : "dir"; }

#if defined(__x86_64__)
inline constexpr std::string_view kArch = "x86_64";
#elif defined(__aarch64__)
inline constexpr std::string_view kArch = "aarch64";
#else
#error "no update architecture name for this processor"
#endif

}  // namespace zuvo::updater
