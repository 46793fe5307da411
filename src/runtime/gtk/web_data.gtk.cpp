// Where pages keep what they store. WebKit keeps cookies in memory unless told otherwise, so a
// sign-in that lives in the service's cookies would be gone at every start; they go to an SQLite
// file beside the rest of the website data, in a folder only the user can read.
#include <glib/gstdio.h>

#include <filesystem>

#include "runtime/gtk/backend.gtk.hpp"
#include "runtime/gtk/web_data.gtk.hpp"

namespace zuvo::runtime::gtk {
namespace {

// Creates the folder owner-only, and takes back what others could read of one made before.
std::string private_folder(const std::filesystem::path& path) {
  const std::string text = path.string();
  g_mkdir_with_parents(text.c_str(), 0700);
  g_chmod(text.c_str(), 0700);
  return text;
}

}  // namespace

Ref<WebKitWebContext> make_web_context(const std::string& data_folder) {
  const std::string data = private_folder(std::filesystem::path(g_get_user_data_dir()) / data_folder);
  const std::string cache = private_folder(std::filesystem::path(g_get_user_cache_dir()) / data_folder);
  Ref<WebKitWebsiteDataManager> manager(webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
  const std::string cookies = (std::filesystem::path(data) / "cookies.sqlite").string();
  webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(manager.get()),
                                               cookies.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  return Ref<WebKitWebContext>(webkit_web_context_new_with_website_data_manager(manager.get()));
}

}  // namespace zuvo::runtime::gtk
