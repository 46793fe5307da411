#pragma once
// A plug-in owns the commands `plugin:<name>|<command>` and receives its JSON settings at start-up.
#include <memory>
#include <span>
#include <string_view>

#include "runtime/invoke.hpp"
#include "base/json.hpp"
#include "base/result.hpp"

namespace zuvo::runtime {

class App;

class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual std::string_view name() const = 0;
  // Runs once while the application is built, before any window exists.
  virtual Status initialize(App& /*app*/, const Json& /*settings*/) { return {}; }
  // Handles one of its commands (the part after '|'); false when it has no such command.
  virtual bool invoke(App& /*app*/, std::string_view /*command*/, Invoke& /*call*/) { return false; }
};

// The first registered plug-in of type T, if any.
template <class T>
T* find_plugin(std::span<const std::unique_ptr<Plugin>> plugins) {
  for (const auto& p : plugins)
    if (auto* hit = dynamic_cast<T*>(p.get())) return hit;
  return nullptr;
}

}  // namespace zuvo::runtime
