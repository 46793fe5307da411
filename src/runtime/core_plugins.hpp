#pragma once
// The runtime's built-in plug-ins that pages reach as `plugin:event|…`, `plugin:window|…`,
// `plugin:app|…`, `plugin:path|…`, `plugin:image|…` and `plugin:resources|…` (docs/page-api.md).
// Which of their commands a page may call is the permission table's business.
#include <memory>
#include <vector>

#include "runtime/plugin.hpp"
#include "runtime/version.hpp"

namespace zuvo::runtime {

std::vector<std::unique_ptr<Plugin>> make_core_plugins();

}  // namespace zuvo::runtime
