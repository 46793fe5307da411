#pragma once
// Opens addresses in the system's default handler, but only those its `open` pattern accepts.
#include <optional>
#include <string>

#include "runtime/plugin.hpp"
#include "runtime/plugins/open_pattern.hpp"

namespace zuvo::runtime {

// Far above any real address (browsers and servers stop at a few KiB; a mail link with a long body
// stays well under this) and half of what Linux lets one program argument be (128 KiB), which is
// how the address reaches the desktop's handler.
inline constexpr std::size_t kMaxOpenAddressBytes = 64 * 1024;

inline constexpr std::string_view kNotAllowedToOpen = "Not allowed to open path {}";
inline constexpr std::string_view kAddressTooLong =
    "Not allowed to open an address of {} bytes: at most {} bytes are opened";

class ShellPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "shell"; }
  Status initialize(App& app, const Json& settings) override;
  bool invoke(App& app, std::string_view command, Invoke& call) override;

  // Whether the address may be opened, or why not.
  Status may_open(std::string_view address) const;
  Status open(App& app, std::string_view address) const;

 private:
  std::optional<OpenPattern> open_pattern_;
};

}  // namespace zuvo::runtime
