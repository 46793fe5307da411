#pragma once
// The runtime's built-in plug-ins that pages reach as `plugin:event|…`, `plugin:window|…`,
// `plugin:app|…`, `plugin:path|…`, `plugin:image|…` and `plugin:resources|…` (docs/page-api.md).
// Which of their commands a page may call is the permission table's business.
#include <memory>
#include <vector>

#include "runtime/plugin.hpp"

namespace zuvo::runtime {

std::vector<std::unique_ptr<Plugin>> make_core_plugins();

// The runtime's own version, answered by `plugin:app|runtime_version`.
inline constexpr std::string_view kRuntimeVersion = "1.0.0";

}  // namespace zuvo::runtime
