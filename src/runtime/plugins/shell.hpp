#pragma once
// Opens addresses in the system's default handler, but only those its `open` pattern accepts.
#include <optional>
#include <regex>
#include <string>

#include "runtime/plugin.hpp"

namespace zuvo::runtime {

class ShellPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "shell"; }
  Status initialize(App& app, const Json& settings) override;
  bool invoke(App& app, std::string_view command, Invoke& call) override;

  bool may_open(std::string_view address) const;
  Status open(App& app, std::string_view address) const;

 private:
  std::optional<std::regex> open_pattern_;
};

}  // namespace zuvo::runtime
