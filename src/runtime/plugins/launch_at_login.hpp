#pragma once
// Starts the application when the user logs in, with the configured launch arguments. The only
// record is the file the system reads at login: a launchd agent on macOS, an XDG autostart entry
// elsewhere. Launch at login is on exactly when that file exists.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "runtime/plugin.hpp"

namespace zuvo::runtime {

inline constexpr std::string_view kAppPathNotAbsolute = "app path is not absolute: ";
inline constexpr std::string_view kAppPathMissing = "app path doesn't exist: ";
inline constexpr std::string_view kHomeUnknown = "the home folder is not known";
inline constexpr std::string_view kInvalidLoginName = "not a usable launch-at-login name: ";
inline constexpr std::string_view kUnsupportedLauncher = "unsupported macOS launcher: ";

using ExecutablePath = std::function<Result<std::string>()>;
// The running program's own path, as the system reports it.
Result<std::string> current_executable_path();

// The manager: reads $HOME (and $XDG_CONFIG_HOME) at each call, so it follows the environment.
class LaunchAtLogin {
 public:
  struct Options {
    std::string name;                // the product name: the file's name and the agent's label
    std::vector<std::string> args;   // after the executable path
    const platform::Platform* system = &platform::this_platform();  // whose login item is written
    ExecutablePath executable_path = current_executable_path;
  };

  LaunchAtLogin() : LaunchAtLogin(Options{}) {}
  explicit LaunchAtLogin(Options options) : options_(std::move(options)) {}

  Result<std::filesystem::path> file() const;
  Result<bool> is_enabled() const;
  // Checks that the executable path is absolute and exists, then writes the file atomically
  // (creating its folder when missing).
  Status enable() const;
  // Deletes the file if it exists.
  Status disable() const;

  const Options& options() const { return options_; }
  void set_executable_path(ExecutablePath source) { options_.executable_path = std::move(source); }

 private:
  Options options_;
};

class LaunchAtLoginPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "launch-at-login"; }
  Status initialize(App& app, const Json& settings) override;
  // `enable`, `disable`, `is_enabled`; the permission set grants them to no page.
  bool invoke(App& app, std::string_view command, Invoke& call) override;

  Result<bool> is_enabled() const { return manager_.is_enabled(); }
  Status enable() const { return manager_.enable(); }
  Status disable() const { return manager_.disable(); }

  LaunchAtLogin& manager() { return manager_; }

 private:
  LaunchAtLogin manager_;
};

}  // namespace zuvo::runtime
