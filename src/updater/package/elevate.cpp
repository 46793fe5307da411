#include "updater/package/elevate.hpp"


#include "runtime/platform.hpp"
#include "runtime/text.hpp"
#include "updater/package/install.hpp"
#include "updater/package/spawn.hpp"

namespace zuvo::updater {

std::string shell_quote(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

std::string applescript_string(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '\\' || c == '"') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

std::string elevated_move_command(const std::filesystem::path& staged, const std::filesystem::path& location) {
  const auto from = shell_quote(staged.string()), to = shell_quote(location.string());
  return fill("rm -rf -- {} && mv -- {} {}", {to, from, to});
}

Status run_elevated_by_system(const std::string& shell_command) {
  std::vector<std::string> argv;
  if (runtime::host_os() == runtime::HostOs::MacOS)
    argv = {"osascript", "-e",
            fill("do shell script {} with administrator privileges", {applescript_string(shell_command)})};
  else
    argv = {"pkexec", "/bin/sh", "-c", shell_command};
  auto status = run_tool(argv);
  if (!status) return fail(std::move(status.error()));
  if (*status != 0) return fail(fill("{} exited with status {}", {argv[0], std::to_string(*status)}));
  return {};
}

}  // namespace zuvo::updater
