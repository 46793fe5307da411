#pragma once
// What a platform backend provides. The portable core decides; the backend draws, delivers and
// reports. Every method is called on the UI thread unless it says otherwise.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/clipboard.hpp"
#include "runtime/display.hpp"
#include "base/json.hpp"
#include "runtime/menu/model.hpp"
#include "base/result.hpp"
#include "runtime/tray.hpp"
#include "runtime/window.hpp"

namespace zuvo::runtime {

class Runtime;

enum class ActivationPolicy { Regular, Accessory, Prohibited };

class Backend : public MenuHooks {
 public:
  ~Backend() override = default;

  // Creates the configured windows, calls runtime.ready() once, then runs the event loop until
  // exit() and answers the exit status.
  virtual int run(Runtime& runtime) = 0;

  virtual bool has_window(std::string_view label) = 0;
  virtual Status show_window(std::string_view label) = 0;
  virtual Status hide_window(std::string_view label) = 0;
  virtual Status focus_window(std::string_view label) = 0;
  virtual Result<bool> is_window_visible(std::string_view label) = 0;
  virtual Result<double> window_scale_factor(std::string_view label) = 0;
  virtual Status set_window_position(std::string_view label, int x, int y) = 0;
  virtual Result<WindowGeometry> window_geometry(std::string_view label) = 0;
  virtual Result<WindowStates> window_states(std::string_view label) = 0;
  // Maximises the window, or restores a maximised one; nothing for a window that cannot be.
  virtual Status toggle_maximize(std::string_view label) = 0;

  // Where a window's webview sits inside the window, and its size.
  virtual Result<PixelRect> webview_bounds(std::string_view webview_label) = 0;
  // Opens the web inspector of a webview, or closes an open one.
  virtual Status toggle_devtools(std::string_view webview_label) = 0;

  virtual Monitors monitors() = 0;
  virtual PixelPoint cursor_position() = 0;
  virtual Theme theme() = 0;

  // Asked once for every emitted event before any delivery; an error is the emit's error.
  virtual Status on_emit(std::string_view /*event*/, const Json& /*payload*/, const std::string* /*only_window*/) {
    return {};
  }
  // Hands an event to one page that listens for it.
  virtual Status deliver_event(std::string_view webview_label, std::string_view event, const Json& payload) = 0;

  virtual Status set_app_menu(const Menu& menu) = 0;
  // A menu bar of one window instead of the application's; none puts the application's back.
  virtual Status set_window_menu(std::string_view label, const std::optional<Menu>& menu) = 0;
  // Opens `menu` as a context menu over the window: at `at` (physical pixels from the top-left
  // corner of its webview) or, without one, at the pointer. Returns once it is open.
  virtual Status popup_menu(const Menu& menu, std::string_view label, std::optional<PixelPoint> at) = 0;
  // Closes the context menu open over that window, if any: its page has gone.
  virtual void close_popup_menu(std::string_view label) = 0;
  virtual Status create_tray(const TrayState& tray) = 0;
  // Draws an existing tray icon as `tray` says now (icon, tooltip, title, visibility, left click);
  // its menu changes through set_tray_menu.
  virtual Status update_tray(const TrayState& tray) = 0;
  virtual Status remove_tray(std::string_view tray_id) = 0;
  virtual Status set_tray_menu(std::string_view tray_id, const std::optional<Menu>& menu) = 0;
  virtual Status set_activation_policy(ActivationPolicy policy) = 0;

  // Opens an address in the system's default handler (already checked by the caller).
  virtual Status open_external(std::string_view url) = 0;

  // Replaces the desktop clipboard's content with one offer; the clipboard keeps it after the
  // application quits where the desktop can.
  virtual Status set_clipboard(ClipboardOffer offer) = 0;

  // Any thread.
  virtual void post_to_main(std::function<void()> task) = 0;
  virtual bool on_main_thread() const = 0;
  virtual void exit(int code) = 0;
  // Ends the event loop's run and starts `executable` with this process's arguments (the program
  // name excepted); does not return.
  virtual void restart(const std::filesystem::path& executable) = 0;
};

// The backend this build was configured with (ZUVO_BACKEND); each backend's library defines it.
std::unique_ptr<Backend> make_platform_backend();

}  // namespace zuvo::runtime
