#pragma once
#include <memory>

#include "runtime/backend.hpp"

namespace zuvo::app {
// The backend this build runs on: GTK/WebKitGTK where it is built, the headless one otherwise.
std::unique_ptr<runtime::Backend> make_platform_backend();
}  // namespace zuvo::app
