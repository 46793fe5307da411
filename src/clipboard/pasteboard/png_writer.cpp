/*
 * Puts a PNG on the pasteboard by way of a file: the bytes go to a temporary file, and an
 * osascript one-liner reads it back as picture data.
 */
#include <string>

#include "process/child_process.hpp"
#include "clipboard/pasteboard/pasteboard.hpp"
#include "clipboard/pasteboard/temp_file.hpp"
#include "clipboard/pasteboard/utf8_lossy.hpp"
#include "base/text.hpp"

namespace zuvo::clipboard {

Status write_png_via_osascript(std::span<const std::uint8_t> png) {
  auto file = TempFile::write_new(clipboard_temp_dir() / (new_call_stem() + ".png"),
                                  {reinterpret_cast<const char*>(png.data()), png.size()});
  if (!file) return fail(fill("Failed to write temp file: {}", {file.error()}));

  const std::string script =
      fill("set the clipboard to (read (POSIX file \"{}\") as «class PNGf»)", {file->path().string()});
  const std::string arguments[] = {"-e", script};
  auto ran = process::run_capturing_output("osascript", arguments);
  // The tool has exited by now, and removing the file before its result is examined covers both
  // failure returns below.
  file->remove();

  if (!ran) return fail(fill("Failed to copy image: {}", {ran.error()}));
  // The tool's error output may be any bytes, so it is made valid UTF-8 before it joins the
  // message.
  if (!ran->status.success()) return fail(fill("Failed to copy image to clipboard: {}", {utf8_lossy(ran->err)}));
  return {};
}

}  // namespace zuvo::clipboard
