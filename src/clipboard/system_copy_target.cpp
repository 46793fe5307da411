/*
 * Picks the copy target for the platform and, for the system-tools target, passes text, PNG and
 * logo data on to the pbcopy, osascript and JXA writers.
 */
#include "clipboard/copy_target.hpp"
#include "clipboard/pasteboard/pasteboard.hpp"

namespace zuvo::clipboard {

namespace {
// Only a view of the same memory: the span must not outlive the data behind the string view.
std::span<const std::uint8_t> bytes(std::string_view data) {
  return {reinterpret_cast<const std::uint8_t*>(data.data()), data.size()};
}
}  // namespace

Status SystemToolTarget::copy_text(std::string_view text) const { return copy_text_via_pbcopy(text); }
Status SystemToolTarget::copy_png(std::string_view png) const { return write_png_via_osascript(bytes(png)); }
Status SystemToolTarget::copy_logo(std::string_view svg, std::string_view png, std::string_view pdf) const {
  return write_multi_flavor_via_jxa(svg, bytes(png), bytes(pdf));
}

std::unique_ptr<CopyTarget> system_copy_target(const runtime::AsyncApp& app) {
  return system_copy_target(platform::this_platform(), app);
}

std::unique_ptr<CopyTarget> system_copy_target(const platform::Platform& system, const runtime::AsyncApp& app) {
  switch (system.copy_mechanism) {
    // Returns from inside the switch, while the desktop mechanism breaks out to the return below,
    // the one target that needs the app.
    case platform::CopyMechanism::SystemTools: return std::make_unique<SystemToolTarget>();
    case platform::CopyMechanism::DesktopClipboard: break;
  }
  return std::make_unique<DesktopClipboardTarget>(app);
}

}  // namespace zuvo::clipboard
