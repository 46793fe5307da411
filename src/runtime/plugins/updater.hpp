#pragma once
// Carries the updater's settings; the update flows read them from here.
#include <string>
#include <vector>

#include "runtime/plugin.hpp"

namespace zuvo::runtime {

struct UpdaterSettings {
  bool active = false;
  bool dialog = false;
  std::vector<std::string> endpoints;
  std::string pubkey;  // base64 of a minisign public-key file
};

class UpdaterPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "updater"; }
  Status initialize(App& app, const Json& settings) override;
  const UpdaterSettings& settings() const { return settings_; }

 private:
  UpdaterSettings settings_;
};

}  // namespace zuvo::runtime
