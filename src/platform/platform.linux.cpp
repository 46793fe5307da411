// Linux: the application lives in its own directory (<prefix>/lib/zuvo, marked by
// zuvo-bundle.json), logs in through an XDG autostart entry, copies through the desktop's
// clipboard and asks for administrator rights through polkit's pkexec.
#include <filesystem>

#include "platform/bundle_marker.hpp"
#include "platform/platform.hpp"
#include "platform/xdg_autostart.hpp"

namespace zuvo::platform {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> pkexec_argv(const std::string& shell_command) {
  return {"pkexec", "/bin/sh", "-c", shell_command};
}

std::optional<fs::path> own_directory(const fs::path& executable) {
  fs::path directory = executable.parent_path();
  if (directory.empty()) return std::nullopt;
  return directory;
}

// The new installation keeps the executable's name.
Result<fs::path> same_executable(const fs::path& running_executable) { return running_executable; }

Result<fs::path> proc_self_exe() {
  std::error_code ec;
  auto path = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fail(ec.message());
  return path;
}

constexpr Platform kLinux{
    .update_target = "linux",
    .bundle_kind = "dir",
    .bundle_type = "directory",
    .login_mechanism = LoginMechanism::XdgAutostart,
    .copy_mechanism = CopyMechanism::DesktopClipboard,
    .folder_layout = FolderLayout::Xdg,
    .elevates_on_ui_thread = false,
    .elevation_argv = pkexec_argv,
    .install_location = own_directory,
    .check_bundle = bundle_marker::check,
    .managed_by_package_manager = bundle_marker::managed_by_package_manager,
    .restart_target = same_executable,
    .read_executable_path = proc_self_exe,
    .login_item_path = xdg_autostart::file_path,
    .login_item_text = xdg_autostart::render,
};

}  // namespace

const Platform& linux_platform() { return kLinux; }

}  // namespace zuvo::platform
