/*
 * Turns launch at login on and off by writing or deleting one file, whose path and text come from
 * the platform object. No on/off flag is kept in memory: each operation works out the path again
 * and goes to the disk. The plugin forwards its commands to a manager that initialize rebuilds
 * from the product name and the settings. It must run first, because a default manager has an
 * empty name, which is refused.
 */
#include "runtime/plugins/launch_at_login.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "runtime/app.hpp"
#include "base/atomic_file.hpp"

namespace zuvo::runtime {
namespace fs = std::filesystem;
namespace {

// A variable set to nothing gives an empty string, while an unset one gives no value; home_folder
// treats both as missing.
std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

Result<fs::path> home_folder() {
  fs::path home = environment("HOME").value_or("");
  if (home.empty()) {
    // No $HOME (a service started without one): the account database still knows.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when it has no limit to report, hence the fallback size.
    std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry gives 0 with a null found, so both are checked. The entry's strings
    // live in buffer, so the folder is copied out before buffer goes away.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
      home = found->pw_dir;
  }
  // A relative home would put the file wherever the program happens to run.
  if (home.empty() || !home.is_absolute()) return fail(std::string(kHomeUnknown));
  return home;
}

// The name becomes a file name: it must stay one.
bool usable_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

std::unexpected<std::string> system_error(const std::error_code& ec) { return fail(ec.message()); }

}  // namespace

Result<std::string> current_executable_path() {
  auto path = platform::executable_path();
  if (!path) return fail(path.error());
  return path->string();
}

Result<fs::path> LaunchAtLogin::file() const {
  if (!usable_name(options_.name)) return fail(std::string(kInvalidLoginName) + options_.name);
  auto home = home_folder();
  if (!home) return home;
  return options_.system->login_item_path(*home, environment("XDG_CONFIG_HOME"), options_.name);
}

Result<bool> LaunchAtLogin::is_enabled() const {
  auto path = file();
  if (!path) return fail(path.error());
  std::error_code ec;
  bool exists = fs::exists(*path, ec);
  // A file that is not there leaves ec clear and answers false; only a failed check is an error.
  if (ec) return system_error(ec);
  return exists;
}

Status LaunchAtLogin::enable() const {
  auto path = file();
  if (!path) return fail(path.error());
  auto exe = options_.executable_path ? options_.executable_path() : current_executable_path();
  if (!exe) return fail(exe.error());
  if (!fs::path(*exe).is_absolute()) return fail(std::string(kAppPathNotAbsolute) + *exe);
  std::error_code ec;
  // A check that fails also returns false, so it is reported as a missing path.
  if (!fs::exists(*exe, ec)) return fail(std::string(kAppPathMissing) + *exe);

  std::vector<std::string> argv{*exe};
  argv.insert(argv.end(), options_.args.begin(), options_.args.end());
  // The text is made before any folder is created, so a failure here leaves the disk untouched.
  auto contents = options_.system->login_item_text(options_.name, argv);
  if (!contents) return fail(contents.error());

  fs::create_directories(path->parent_path(), ec);
  if (ec) return system_error(ec);
  return write_file_atomically(*path, *contents);
}

Status LaunchAtLogin::disable() const {
  auto path = file();
  if (!path) return fail(path.error());
  std::error_code ec;
  fs::remove(*path, ec);  // a missing file is no error: it is already off
  if (ec) return system_error(ec);
  return {};
}

Status LaunchAtLoginPlugin::initialize(App& app, const Json& settings) {
  LaunchAtLogin::Options options;
  options.name = app.config().product_name;
  // The manager is replaced below, so a path source set on it earlier is carried over.
  options.executable_path = manager_.options().executable_path;
  try {
    if (settings.is_object()) {
      options.args = settings.value("args", std::vector<std::string>{});
      // Only the launch agent is written; a login item through AppleScript is not offered.
      auto launcher = settings.value("macosLauncher", std::string("LaunchAgent"));
      if (launcher != "LaunchAgent") return fail(std::string(kUnsupportedLauncher) + launcher);
    }
  } catch (const Json::exception& e) {
    return fail(std::string("invalid launch-at-login settings: ") + e.what());
  }
  // Reached only when the settings were accepted; refused ones leave the earlier manager in place.
  manager_ = LaunchAtLogin(std::move(options));
  return {};
}

bool LaunchAtLoginPlugin::invoke(App&, std::string_view command, Invoke& call) {
  if (command == "is_enabled") {
    auto enabled = is_enabled();
    // The comma operator settles the call and then returns true, meaning the command was handled
    // even though it failed.
    if (!enabled) return call.responder.reject(enabled.error()), true;
    return call.responder.resolve(*enabled), true;
  }
  if (command == "enable" || command == "disable") {
    auto st = command == "enable" ? enable() : disable();
    if (!st) return call.responder.reject(st.error()), true;
    return call.responder.resolve(Json()), true;
  }
  return false;
}

}  // namespace zuvo::runtime
