/*
 * Runs the platform's elevation command as a child process and turns each way it can fail into a
 * text.
 */
#include "platform/platform.hpp"

#include <span>

#include "base/text.hpp"
#include "process/child_process.hpp"

namespace zuvo::platform {

Status Platform::run_elevated(const std::string& shell_command) const {
  // Element 0 is the program and the rest its arguments, so elevation_argv must never return an
  // empty list.
  const std::vector<std::string> argv = elevation_argv(shell_command);
  auto child = process::ChildProcess::start(argv[0], std::span(argv).subspan(1), process::ChildInput::empty,
                                            process::ChildOutput::inherit);
  if (!child) return fail(argv[0] + ": " + child.error());
  auto ended = child->finish();
  if (!ended) return fail(std::move(ended.error()));
  // A status code is present after a normal exit; without one the signal number is reported
  // instead.
  if (const auto& status = ended->status; !status.success())
    return fail(status.code ? fill(kElevationExitedFormat, {argv[0], std::to_string(*status.code)})
                            : fill(kElevationSignalledFormat, {argv[0], std::to_string(status.signal.value_or(0))}));
  return {};
}

}  // namespace zuvo::platform
