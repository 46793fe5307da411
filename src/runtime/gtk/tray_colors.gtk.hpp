#pragma once
// Keeps up with the colour template tray icons are to be drawn in: the tray host's own colours when
// it publishes them, the desktop theme's foreground otherwise. Tells its owner whenever the answer
// may have changed: the host set new colours, another host took over, the theme was switched.
#include <gtk/gtk.h>

#include <functional>

#include "runtime/gtk/owned.gtk.hpp"
#include "runtime/gtk/tray_tint.hpp"

namespace zuvo::runtime::gtk {

class TrayColourWatch {
 public:
  explicit TrayColourWatch(std::function<void()> changed);
  ~TrayColourWatch();
  TrayColourWatch(const TrayColourWatch&) = delete;
  TrayColourWatch& operator=(const TrayColourWatch&) = delete;

  Rgb colour() const { return colour_; }
  // The theme's foreground alone, for trays that publish no colours (StatusNotifierItem hosts draw
  // on a panel styled by the desktop's theme).
  Rgb theme_colour() const { return theme_colour_; }

 private:
  struct Link {
    TrayColourWatch* self;
  };
  void follow_manager();
  void recompute();
  Rgb theme() const;
  std::optional<TrayHostColors> host_colours() const;
  static GdkFilterReturn on_x_event(GdkXEvent* xevent, GdkEvent* event, gpointer self);

  std::function<void()> changed_;
  Rgb colour_, theme_colour_;
  GdkAtom selection_ = GDK_NONE;
  unsigned long manager_ = 0;  // the X window that owns the tray selection, 0 when no tray runs
  Ref<GdkWindow> manager_window_;
  Ref<GtkSettings> settings_;
  gulong theme_handler_ = 0, dark_handler_ = 0;
  bool x11_ = false;
};

}  // namespace zuvo::runtime::gtk
