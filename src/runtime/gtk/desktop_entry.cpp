/*
 * Builds the text of a desktop entry as one string, key by key. Comment, window class and link
 * types are left out when empty, so no key appears without a value.
 */
#include "runtime/gtk/desktop_entry.hpp"

#include "platform/desktop_entry_text.hpp"

namespace zuvo::runtime::gtk {

std::string launcher_entry(const LauncherEntry& e) {
  using platform::desktop_entry::quote_exec_argument;
  using platform::desktop_entry::string_value;
  std::string mime;
  // Schemes "a" and "b" give "x-scheme-handler/a;x-scheme-handler/b;".
  for (const auto& s : e.schemes) mime += "x-scheme-handler/" + s + ";";
  // "--" before the link: whatever a link holds, it is never read as an option.
  std::string text = "[Desktop Entry]\nType=Application\nVersion=1.5\nName=" + string_value(e.name) + "\n";
  if (!e.comment.empty()) text += "Comment=" + string_value(e.comment) + "\n";
  // Quoting comes before escaping because a reader undoes them in reverse.
  text += "Exec=" + string_value(quote_exec_argument(e.executable) + " -- %u") + "\n";
  text += "Icon=" + string_value(e.icon) + "\nTerminal=false\nCategories=Office;\n";
  if (!e.wm_class.empty()) text += "StartupWMClass=" + string_value(e.wm_class) + "\n";
  text += "StartupNotify=true\n";
  if (!mime.empty()) text += "MimeType=" + mime + "\n";
  return text;
}

}  // namespace zuvo::runtime::gtk
