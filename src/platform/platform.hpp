#pragma once
// The system services that differ between the operating systems this application is built for,
// in one bundle per system. The build picks one (ZUVO_PLATFORM) and every other module asks it;
// nothing outside this folder branches on the system. Both bundles are built everywhere, so the
// tests check the macOS one on Linux too, its tools played by stand-ins on PATH.
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace zuvo::platform {

// The file the system reads at login to start the application.
enum class LoginMechanism { LaunchAgent, XdgAutostart };

// Where copies go: the pasteboard through the system's command-line tools (pbcopy, osascript), or
// the clipboard of the desktop the running backend draws on.
enum class CopyMechanism { SystemTools, DesktopClipboard };

// Which convention names the user's standard folders and the application's own: the XDG base and
// user directories, or the folders under ~/Library.
enum class FolderLayout { Xdg, Library };

// Which side of an update a folder is on: the installation to be replaced, or the new bundle
// unpacked from a package.
enum class BundleRole { Installed, Incoming };

struct Platform {
  // The name update requests and release manifests use for the system ("linux", "darwin").
  std::string_view update_target;
  // What an update replaces, as manifests name it: the application bundle ("app") or the
  // installation's own directory ("dir").
  std::string_view bundle_kind;
  // The same, as pages read it from plugin:app|bundle_type ("app", "directory").
  std::string_view bundle_type;
  LoginMechanism login_mechanism;
  CopyMechanism copy_mechanism;
  FolderLayout folder_layout;
  // Whether the administrator prompt may only be shown from the UI thread.
  bool elevates_on_ui_thread;

  // The program and arguments that run `shell_command` with administrator rights, the system
  // asking the user for them.
  std::vector<std::string> (*elevation_argv)(const std::string& shell_command);
  // What an update replaces for the running `executable`: the bundle holding it or its directory.
  // Nothing when the path has no such folder.
  std::optional<std::filesystem::path> (*install_location)(const std::filesystem::path& executable);
  // Whether `folder` is a bundle of this system that an update may replace (Installed) or put in
  // place (Incoming): a folder carrying the zuvo-bundle.json marker, or an X.app whose
  // Contents/Info.plist names an executable it holds. Fails with the text saying why not; only
  // reads.
  Status (*check_bundle)(const std::filesystem::path& folder, BundleRole role);
  // Whether the system's package manager installed `folder` and keeps it up to date, so that the
  // application must never replace it itself. Only reads.
  bool (*managed_by_package_manager)(const std::filesystem::path& folder);
  // Which file to start after an update has replaced the installation of `running_executable`.
  Result<std::filesystem::path> (*restart_target)(const std::filesystem::path& running_executable);
  // The running executable's absolute path, as the system reports it now.
  Result<std::filesystem::path> (*read_executable_path)();
  // The file login_mechanism reads for the application `name` under the user's `home`
  // (`config_home` is $XDG_CONFIG_HOME as the environment has it), and what it holds to run
  // `program_arguments`; text that file cannot carry is refused, naming it.
  std::filesystem::path (*login_item_path)(const std::filesystem::path& home,
                                           const std::optional<std::string>& config_home, std::string_view name);
  Result<std::string> (*login_item_text)(std::string_view name, std::span<const std::string> program_arguments);

  // Runs `shell_command` through elevation_argv from the calling thread and waits for it. Fails
  // when the tool cannot start, the user cancels or the command fails.
  Status run_elevated(const std::string& shell_command) const;
};

// Each system's bundle. Every build compiles both; the application links the one it is for.
const Platform& linux_platform();
const Platform& macos_platform();

// The bundle of the system this build is for.
const Platform& this_platform();

// The running executable's absolute path, as this platform reported it the first time it was asked
// (links resolved); the runtime asks at start-up. Used to register the application with the
// system, to restart it and to find the installation to update.
Result<std::filesystem::path> executable_path();

// What the user is told where the package manager, not the application, brings updates.
inline constexpr std::string_view kPackageManagerUpdates = "Updates for this installation come from your package manager.";

inline constexpr std::string_view kElevationExitedFormat = "{} exited with status {}";
inline constexpr std::string_view kElevationSignalledFormat = "{} ended by signal {}";

}  // namespace zuvo::platform
