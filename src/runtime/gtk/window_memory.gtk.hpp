#pragma once
// Brings resizable windows back where the user left them: restores each one's remembered size,
// position and maximised state when it is made, and writes them down once its geometry settles,
// when it is hidden or closed, and at quit.
#include <gtk/gtk.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/config.hpp"
#include "runtime/gtk/owned.gtk.hpp"
#include "runtime/window_memory.hpp"

namespace zuvo::runtime::gtk {

class WindowMemory {
 public:
  // An empty path remembers nothing: there is nowhere to keep it.
  explicit WindowMemory(std::filesystem::path file);
  ~WindowMemory();
  WindowMemory(const WindowMemory&) = delete;
  WindowMemory& operator=(const WindowMemory&) = delete;

  // Before the window is first shown: puts back what was remembered under the window's label and
  // follows it from now on. Only windows the user sizes (resizable ones, shown at start) qualify.
  void follow(GtkWindow* window, const WindowConfig& config);
  // Takes the window's geometry now (it is about to be hidden or closed) and writes it down.
  void remember_now(std::string_view label);
  // Takes every followed window's geometry and writes it down: the app is quitting.
  void remember_all();

 private:
  struct Followed;
  void schedule();
  void sample(Followed& followed);
  void write();

  std::filesystem::path file_;
  RememberedWindows remembered_;  // as read, then as the windows went; other labels kept
  RememberedWindows written_;     // what the file holds, so an unchanged state is not rewritten
  std::vector<std::unique_ptr<Followed>> followed_;
  Owned<GSource> settle_timer_;  // the debounce: runs once the configure events stop
};

}  // namespace zuvo::runtime::gtk
