#include <errno.h>

#include <string>

#include "process/child_process.hpp"
#include "process/os_error.hpp"
#include "clipboard/pasteboard/pasteboard.hpp"
#include "base/text.hpp"

namespace zuvo::clipboard {

namespace {

Status write_all(process::ChildProcess& pbcopy, std::string_view text) {
  while (!text.empty()) {
    const auto written = pbcopy.write_input(text);
    if (!written && written.error() == EINTR) continue;
    if (!written) return fail(fill("Failed to write to pbcopy: {}", {process::os_error_text(written.error())}));
    if (*written == 0) return fail("Failed to write to pbcopy: failed to write whole buffer");
    text.remove_prefix(*written);
  }
  return {};
}

}  // namespace

Status copy_text_via_pbcopy(std::string_view text) {
  auto pbcopy = process::ChildProcess::start("pbcopy", {}, process::ChildInput::pipe, process::ChildOutput::inherit);
  if (!pbcopy) return fail(fill("Failed to spawn pbcopy: {}", {pbcopy.error()}));
  if (!pbcopy->has_input()) return fail("Failed to open pbcopy stdin");
  // On a failed write the tool is not waited for; the owner still reaps it once our end of the
  // pipe is closed, so that no zombie is left.
  if (auto written = write_all(*pbcopy, text); !written) return written;
  auto finished = pbcopy->finish();
  if (!finished) return fail(fill("Failed to wait for pbcopy: {}", {finished.error()}));
  if (!finished->status.success()) return fail("pbcopy exited with an error");
  return {};
}

}  // namespace zuvo::clipboard
