#pragma once
// Starts the application when the user logs in, with the configured launch arguments.
#include <string>
#include <vector>

#include "runtime/plugin.hpp"

namespace zuvo::runtime {

class LaunchAtLoginPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "launch-at-login"; }
  Status initialize(App& app, const Json& settings) override;

  const std::vector<std::string>& args() const { return args_; }

  Result<bool> is_enabled() const;
  Status enable() const;
  Status disable() const;

 private:
  std::vector<std::string> args_;
  std::string product_name_;
};

}  // namespace zuvo::runtime
