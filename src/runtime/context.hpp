#pragma once
// The built-in context: the configuration, the permission table, package information and the
// default window icon, built once before the event loop starts and handed to the runtime.
#include <span>
#include <string_view>

#include "runtime/acl.hpp"
#include "runtime/config.hpp"
#include "runtime/image.hpp"
#include "base/result.hpp"

namespace zuvo::runtime {

struct Context {
  AppConfig config;
  AclTable acl;
  RgbaImage default_window_icon;
};

struct ContextSources {
  std::string_view app_json;
  std::string_view capabilities_json;
  std::span<const unsigned char> default_window_icon_png;
};

Result<Context> build_context(const ContextSources& sources);

// Builds the context on a thread with an 8 MiB stack and waits for it. A context that cannot be
// built is the one start-up failure with a fixed exit status: one line on standard error, status 101.
Context build_context_or_exit(const ContextSources& sources);

inline constexpr std::size_t kContextStackSize = 8 * 1024 * 1024;
inline constexpr int kContextFailureStatus = 101;

}  // namespace zuvo::runtime
