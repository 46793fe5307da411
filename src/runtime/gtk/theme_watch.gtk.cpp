/*
 * Reads the theme from GtkSettings and calls changed_ only when the light or dark answer differs
 * from last_, so a switch between two dark themes stays quiet.
 */
#include "runtime/gtk/theme_watch.gtk.hpp"

#include "runtime/contain.hpp"
#include "runtime/gtk/tray_tint.hpp"

namespace zuvo::runtime::gtk {

Theme current_theme() {
  Owned<gchar> name;
  gboolean dark = FALSE;
  if (GtkSettings* settings = gtk_settings_get_default())
    g_object_get(settings, "gtk-theme-name", static_cast<gchar**>(out(name)), "gtk-application-prefer-dark-theme", &dark,
                 nullptr);
  return theme_is_dark(name ? name.get() : "", dark) ? Theme::Dark : Theme::Light;
}

ThemeWatch::ThemeWatch(std::function<void(Theme)> changed) : changed_(std::move(changed)), last_(current_theme()) {
  settings_ = Ref<GtkSettings>::share(gtk_settings_get_default());
  // Without default settings both handler ids stay 0 and nothing is watched.
  if (!settings_) return;
  auto on_change = G_CALLBACK(+[](GObject*, GParamSpec*, gpointer data) {
    contain("a theme change", [&] { static_cast<Link*>(data)->self->recheck(); });
  });
  name_handler_ = connect_owning(settings_.get(), "notify::gtk-theme-name", on_change, Link{this});
  dark_handler_ = connect_owning(settings_.get(), "notify::gtk-application-prefer-dark-theme", on_change, Link{this});
}

// The handlers reach this object through a raw pointer, so they must go before it does.
ThemeWatch::~ThemeWatch() {
  if (name_handler_) g_signal_handler_disconnect(settings_.get(), name_handler_);
  if (dark_handler_) g_signal_handler_disconnect(settings_.get(), dark_handler_);
}

void ThemeWatch::recheck() {
  const Theme now = current_theme();
  if (now == last_) return;
  // Stored before the call, so a recheck set off from within changed_ compares with the new theme.
  last_ = now;
  changed_(now);
}

}  // namespace zuvo::runtime::gtk
