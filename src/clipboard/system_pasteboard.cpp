/*
 * Picks the pasteboard for the host system and, on macOS, passes each kind of copy straight to its
 * system-tool writer.
 */
#include "clipboard/pasteboard.hpp"
#include "clipboard/pasteboard/osascript_writers.hpp"
#include "clipboard/pasteboard/pbcopy.hpp"
#include "runtime/platform.hpp"

namespace zuvo::clipboard {

Status SystemToolPasteboard::copy_text(std::string_view text) const { return copy_text_via_pbcopy(text); }
Status SystemToolPasteboard::copy_png(std::string_view png) const { return write_png_via_osascript(png); }
Status SystemToolPasteboard::copy_logo(std::string_view svg, std::string_view png, std::string_view pdf) const {
  return write_multi_flavor_via_jxa(svg, png, pdf);
}

std::unique_ptr<Pasteboard> system_pasteboard(const runtime::AsyncApp& app) {
  // Every host other than macOS falls through to the desktop pasteboard, which is built on the
  // app.
  if (runtime::host_os() == runtime::HostOs::MacOS) return std::make_unique<SystemToolPasteboard>();
  return std::make_unique<DesktopPasteboard>(app);
}

}  // namespace zuvo::clipboard
