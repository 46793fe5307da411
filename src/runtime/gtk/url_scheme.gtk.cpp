/*
 * Writes the application's desktop entry into the user's data folder, then makes that entry the
 * default handler for each scheme the launcher lists. The order matters: GIO reads the entry back
 * from disk, so the file has to be in place before any association is made. Failures up to that
 * point end the call at once, while a refused scheme does not stop the others.
 */
#include "runtime/gtk/url_scheme.gtk.hpp"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <filesystem>
#include <string_view>

#include "runtime/gtk/owned.gtk.hpp"
#include "platform/platform.hpp"

namespace zuvo::runtime::gtk {

Status register_desktop_entry(const std::string& app_id, LauncherEntry launcher) {
  const auto executable = platform::executable_path();
  if (!executable) return fail("cannot find the application's executable: " + executable.error());
  launcher.executable = executable->string();
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::path(g_get_user_data_dir()) / "applications";
  std::filesystem::create_directories(dir, ec);
  if (ec) return fail("cannot create " + dir.string() + ": " + ec.message());
  const std::string desktop_id = app_id + ".desktop";
  const std::string path = (dir / desktop_id).string();
  const std::string entry = launcher_entry(launcher);

  Owned<gchar> current;
  gsize length = 0;
  const bool read = g_file_get_contents(path.c_str(), out(current), &length, nullptr);
  // Compared by length, not up to the first NUL; a missing or unreadable file counts as different
  // and is written.
  const bool same = read && std::string_view(current.get(), length) == entry;
  Owned<GError> error;
  if (!same && !g_file_set_contents(path.c_str(), entry.c_str(), static_cast<gssize>(entry.size()), out(error)))
    return fail("cannot write " + path + ": " + error->message);

  const Ref<GDesktopAppInfo> info(g_desktop_app_info_new_from_filename(path.c_str()));
  if (!info) return fail("cannot read back " + path);
  Status result;
  for (const auto& scheme : launcher.schemes) {
    const std::string type = "x-scheme-handler/" + scheme;
    const Ref<GAppInfo> handler(g_app_info_get_default_for_type(type.c_str(), FALSE));
    const bool ours = handler && g_strcmp0(g_app_info_get_id(handler.get()), desktop_id.c_str()) == 0;
    // A rewritten entry is associated again even for schemes it already handles.
    if (ours && same) continue;
    Owned<GError> refused;
    // The association is tried first and `result` tested after it, so later schemes still get
    // their turn and the first refusal is the one reported.
    if (!g_app_info_set_as_default_for_type(G_APP_INFO(info.get()), type.c_str(), out(refused)) && result)
      result = fail("cannot register the " + scheme + " scheme: " + refused->message);
  }
  return result;
}

}  // namespace zuvo::runtime::gtk
