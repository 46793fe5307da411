#pragma once
// Tells its owner when the desktop's theme turns from light to dark or back: GTK announces every
// change of the theme's name and of the dark preference, and only a change of the answer counts.
#include <gtk/gtk.h>

#include <functional>

#include "runtime/display.hpp"
#include "runtime/gtk/owned.gtk.hpp"

namespace zuvo::runtime::gtk {

Theme current_theme();

class ThemeWatch {
 public:
  explicit ThemeWatch(std::function<void(Theme)> changed);
  ~ThemeWatch();
  ThemeWatch(const ThemeWatch&) = delete;
  ThemeWatch& operator=(const ThemeWatch&) = delete;

 private:
  struct Link {
    ThemeWatch* self;
  };
  void recheck();

  std::function<void(Theme)> changed_;
  Theme last_;
  Ref<GtkSettings> settings_;
  gulong name_handler_ = 0, dark_handler_ = 0;
};

}  // namespace zuvo::runtime::gtk
