#include "updater/package/elevate.hpp"


#include "process/child_process.hpp"
#include "runtime/platform.hpp"
#include "base/text.hpp"
#include "updater/package/install.hpp"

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
  auto child = process::ChildProcess::start(argv[0], std::span(argv).subspan(1), process::ChildInput::empty,
                                            process::ChildOutput::inherit);
  if (!child) return fail(argv[0] + ": " + child.error());
  auto ended = child->finish();
  if (!ended) return fail(std::move(ended.error()));
  if (const auto& status = ended->status; !status.success())
    return fail(status.code ? fill("{} exited with status {}", {argv[0], std::to_string(*status.code)})
                            : fill("{} ended by signal {}", {argv[0], std::to_string(status.signal.value_or(0))}));
  return {};
}

}  // namespace zuvo::updater
