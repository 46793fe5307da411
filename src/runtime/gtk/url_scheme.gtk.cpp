#include "runtime/gtk/url_scheme.gtk.hpp"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <filesystem>

namespace zuvo::runtime::gtk {
namespace {

// Exec= arguments: quoted, with the characters the desktop entry format reserves escaped; then
// every backslash doubled once more because the value is itself an escaped string.
std::string quote_exec_argument(const std::string& arg) {
  std::string quoted = "\"";
  for (char c : arg) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  std::string out;
  for (char c : quoted) {
    if (c == '\\') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

std::string scheme_handler_entry(const std::string& name, const std::string& executable,
                                 const std::vector<std::string>& schemes) {
  std::string mime;
  for (const auto& s : schemes) mime += "x-scheme-handler/" + s + ";";
  // NoDisplay: the entry exists to route links to the application, not to list it twice in menus.
  return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + quote_exec_argument(executable) +
         " -- %u\nTerminal=false\nNoDisplay=true\nMimeType=" + mime + "\n";
}

Status register_url_schemes(const std::string& app_id, const std::string& name, const std::vector<std::string>& schemes) {
  if (schemes.empty()) return {};
  std::error_code ec;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return fail("cannot find the application's executable: " + ec.message());
  const std::filesystem::path dir = std::filesystem::path(g_get_user_data_dir()) / "applications";
  std::filesystem::create_directories(dir, ec);
  if (ec) return fail("cannot create " + dir.string() + ": " + ec.message());
  const std::string desktop_id = app_id + ".desktop";
  const std::string path = (dir / desktop_id).string();
  const std::string entry = scheme_handler_entry(name, executable.string(), schemes);

  gchar* current = nullptr;
  gsize length = 0;
  const bool same = g_file_get_contents(path.c_str(), &current, &length, nullptr) && std::string(current, length) == entry;
  g_free(current);
  GError* error = nullptr;
  if (!same && !g_file_set_contents(path.c_str(), entry.c_str(), static_cast<gssize>(entry.size()), &error)) {
    std::string message = error->message;
    g_error_free(error);
    return fail("cannot write " + path + ": " + message);
  }

  GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(path.c_str());
  if (!info) return fail("cannot read back " + path);
  Status result;
  for (const auto& scheme : schemes) {
    const std::string type = "x-scheme-handler/" + scheme;
    GAppInfo* handler = g_app_info_get_default_for_type(type.c_str(), FALSE);
    const bool ours = handler && g_strcmp0(g_app_info_get_id(handler), desktop_id.c_str()) == 0;
    if (handler) g_object_unref(handler);
    if (ours && same) continue;
    if (!g_app_info_set_as_default_for_type(G_APP_INFO(info), type.c_str(), &error)) {
      if (result) result = fail("cannot register the " + scheme + " scheme: " + error->message);
      g_clear_error(&error);
    }
  }
  g_object_unref(info);
  return result;
}

}  // namespace zuvo::runtime::gtk
