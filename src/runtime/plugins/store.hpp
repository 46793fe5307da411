#pragma once
// Registered so that pages find the plug-in; the permission table grants none of its commands.
#include "runtime/plugin.hpp"

namespace zuvo::runtime {

class StorePlugin final : public Plugin {
 public:
  std::string_view name() const override { return "store"; }
};

}  // namespace zuvo::runtime
