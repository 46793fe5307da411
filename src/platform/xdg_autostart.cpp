/*
 * Builds the path and the text of a login entry without touching the disk. file_path uses its name
 * as the file's stem, render as the Name value, and render checks each text before it goes into
 * the entry.
 */
#include "platform/xdg_autostart.hpp"

#include "base/text.hpp"
#include "platform/desktop_entry_text.hpp"
#include "url/utf8.hpp"

namespace zuvo::platform::xdg_autostart {
namespace {

bool storable(std::string_view text) {
  if (!url::detail::is_valid_utf8(text)) return false;
  // Read as unsigned char so that UTF-8 bytes from 0x80 up, such as 0xC3 0xA9 for é, do not turn
  // negative and pass for control characters.
  for (unsigned char c : text)
    if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) return false;
  return true;
}

}  // namespace

std::filesystem::path file_path(const std::filesystem::path& home, const std::optional<std::string>& xdg_config_home,
                                std::string_view name) {
  // A relative or empty XDG_CONFIG_HOME is to be ignored.
  std::filesystem::path config = home / ".config";
  if (xdg_config_home && !xdg_config_home->empty() && std::filesystem::path(*xdg_config_home).is_absolute())
    config = *xdg_config_home;
  return config / "autostart" / (std::string(name) + ".desktop");
}

using desktop_entry::quote_exec_argument;
using desktop_entry::string_value;

Result<std::string> render(std::string_view name, std::span<const std::string> program_arguments) {
  if (!storable(name)) return fail(fill(kCannotStore, {name}));
  std::string exec;
  for (const auto& argument : program_arguments) {
    if (!storable(argument)) return fail(fill(kCannotStore, {argument}));
    if (!exec.empty()) exec += ' ';
    exec += quote_exec_argument(argument);
  }
  std::string out = "[Desktop Entry]\n";
  out += "Type=Application\n";
  out += "Version=1.0\n";
  out += "Name=" + string_value(name) + "\n";
  // Two layers, in this order: each argument was quoted for the Exec syntax above, and the joined
  // line is now escaped as a string value, as Name is.
  out += "Exec=" + string_value(exec) + "\n";
  out += "Terminal=false\n";
  out += "X-GNOME-Autostart-enabled=true\n";
  return out;
}

}  // namespace zuvo::platform::xdg_autostart
