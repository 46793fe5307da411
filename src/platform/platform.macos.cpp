// macOS: the application is a bundle (X.app/Contents/MacOS/<executable>) replaced whole, logs in
// through a launchd agent, copies through pbcopy and osascript, and asks for administrator rights
// through AppleScript's "do shell script", whose prompt must come from the UI thread.
#include <filesystem>
#include <string>

#include "base/text.hpp"
#include "platform/macos_bundle.hpp"
#include "platform/launch_agent.hpp"
#include "platform/platform.hpp"

#if defined(__APPLE__)
#include <mach-o/dyld.h>

#include <cstdint>
#endif

namespace zuvo::platform {
namespace {

namespace fs = std::filesystem;

// `text` as an AppleScript string literal, with \ and " escaped.
std::string applescript_string(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '\\' || c == '"') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

std::vector<std::string> osascript_argv(const std::string& shell_command) {
  return {"osascript", "-e",
          fill("do shell script {} with administrator privileges", {applescript_string(shell_command)})};
}

Result<fs::path> loader_executable_path() {
#if defined(__APPLE__)
  std::uint32_t size = 0;
  (void)_NSGetExecutablePath(nullptr, &size);
  std::string path(size, '\0');
  if (_NSGetExecutablePath(path.data(), &size) != 0) return fail("cannot read the executable's path");
  path.resize(path.find('\0') == std::string::npos ? path.size() : path.find('\0'));
  std::error_code ec;
  auto resolved = fs::canonical(path, ec);
  if (ec) return fail(ec.message());
  return resolved;
#else
  // Only the macOS loader knows; this copy of the bundle is built elsewhere for its tests.
  return fail("cannot read the executable's path without the macOS loader");
#endif
}

// An .app is dragged into place and replaced by its own updater; no package manager keeps it.
bool never_package_managed(const fs::path&) { return false; }

// Launch agents live in the user's Library whatever the XDG variables say.
fs::path launch_agent_path(const fs::path& home, const std::optional<std::string>&, std::string_view name) {
  return launch_agent::file_path(home, name);
}

constexpr Platform kMacOs{
    .update_target = "darwin",
    .bundle_kind = "app",
    .bundle_type = "app",
    .login_mechanism = LoginMechanism::LaunchAgent,
    .copy_mechanism = CopyMechanism::SystemTools,
    .folder_layout = FolderLayout::Library,
    .elevates_on_ui_thread = true,
    .elevation_argv = osascript_argv,
    .install_location = bundle_of,
    .check_bundle = check_app_bundle,
    .managed_by_package_manager = never_package_managed,
    .restart_target = bundle_restart_target,
    .read_executable_path = loader_executable_path,
    .login_item_path = launch_agent_path,
    .login_item_text = launch_agent::render,
};

}  // namespace

const Platform& macos_platform() { return kMacOs; }

}  // namespace zuvo::platform
