#pragma once
// The keys a window answers once its page let them pass (window_keys.hpp): reload, page zoom and,
// in framed windows, find in page. The zoom level is one for the whole app: every window shows it,
// and it is kept for the next run beside the window state.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "runtime/gtk/window_keys.hpp"

namespace zuvo::runtime::gtk {

class WindowShortcuts {
 public:
  // An empty path keeps the zoom level for this run only.
  explicit WindowShortcuts(std::filesystem::path zoom_file);
  ~WindowShortcuts();
  WindowShortcuts(const WindowShortcuts&) = delete;
  WindowShortcuts& operator=(const WindowShortcuts&) = delete;

  // Gives the window its keys and the app's zoom level; a find bar goes above the view, in the box
  // that holds it, when `find_bar` is set. Followed until the window is destroyed.
  void attach(GtkWindow* window, WebKitWebView* view, bool find_bar);

 private:
  struct Attached;
  bool act(Attached& attached, WindowKey key);
  void set_zoom(double level);
  void detach(const Attached* attached);

  std::filesystem::path zoom_file_;
  double zoom_;
  std::vector<std::unique_ptr<Attached>> attached_;
};

}  // namespace zuvo::runtime::gtk
