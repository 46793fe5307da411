#pragma once
// The text rules of freedesktop.org desktop entries, shared by the autostart entry and the
// launcher entry the desktop backend writes.
#include <string>
#include <string_view>

namespace zuvo::platform::desktop_entry {

// One Exec argument, quoted as the Desktop Entry rules ask (before the file's own string escapes).
std::string quote_exec_argument(std::string_view argument);

// The escapes of the file's string values (backslash, line feed, tab, carriage return), undone by
// readers before anything else.
std::string string_value(std::string_view text);

}  // namespace zuvo::platform::desktop_entry
