#pragma once
// What a desktop backend fills: it draws what the core hands it, keyed by window label or tray id,
// keeps only its toolkit's handles, and reports what the user and the system do back into the
// core. Everything the application means (which menu bar a window shows, which tray icons exist,
// their menus and handlers, what pages made) is the core's; a backend that needs it to redraw
// looks it up there. Every method is called on the UI thread unless it says otherwise.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/json.hpp"
#include "base/result.hpp"
#include "runtime/clipboard.hpp"
#include "runtime/display.hpp"
#include "runtime/menu/model.hpp"
#include "runtime/tray_look.hpp"

namespace zuvo::runtime {

class Runtime;

enum class ActivationPolicy { Regular, Accessory, Prohibited };

// What the core asks of a window. A webview's inspector is asked of the window that holds it.
namespace window_action {
struct Show {};
struct Hide {};
struct Focus {};
struct Move {  // the outer top-left corner, physical pixels
  int x = 0;
  int y = 0;
};
struct ToggleMaximize {};  // maximises it, or restores a maximised one; nothing for one that cannot be
struct ToggleDevtools {};  // opens the web inspector of its webview, or closes an open one
}  // namespace window_action
using WindowAction = std::variant<window_action::Show, window_action::Hide, window_action::Focus, window_action::Move,
                                  window_action::ToggleMaximize, window_action::ToggleDevtools>;

// What the core asks about a window; the answer holds the matching alternative of WindowFact.
enum class WindowQuery { Visible, ScaleFactor, Geometry, States, WebviewBounds };
// WebviewBounds: where the window's webview sits inside it, and its size.
using WindowFact = std::variant<bool, double, WindowGeometry, WindowStates, PixelRect>;

// The desktop around the windows, read when asked.
struct DesktopFacts {
  Monitors monitors;
  // None where the session keeps the pointer's place on the screen from applications (Wayland).
  std::optional<PixelPoint> cursor;
  Theme theme = Theme::Light;
  // Whether anything on the desktop shows tray icons now; without it the tray icon and its menu
  // are out of the user's reach.
  bool tray_host = true;
};

// A context menu over a window: at `at` (physical pixels from the top-left corner of its webview)
// or, without one, at the pointer.
struct ContextMenu {
  Menu menu;
  std::optional<PixelPoint> at;
};

class Backend : public MenuHooks {
 public:
  ~Backend() override = default;

  // Creates the configured windows, calls runtime.ready() once, then runs the event loop until
  // exit() and answers the exit status.
  virtual int run(Runtime& runtime) = 0;

  // ---- windows ----
  virtual bool has_window(std::string_view label) = 0;
  virtual Status act_on_window(std::string_view label, const WindowAction& action) = 0;
  virtual Result<WindowFact> query_window(std::string_view label, WindowQuery query) = 0;
  virtual DesktopFacts desktop() = 0;

  // ---- pages ----
  // Asked once for every emitted event before any delivery; an error is the emit's error.
  virtual Status on_emit(std::string_view /*event*/, const Json& /*payload*/, const std::string* /*only_window*/) {
    return {};
  }
  // Hands an event to one page that listens for it.
  virtual Status deliver_event(std::string_view webview_label, std::string_view event, const Json& payload) = 0;

  // ---- menus (changes inside a menu arrive through MenuHooks::menu_operation) ----
  // Draws a menu bar: the application's (no window), or one window's own instead of the
  // application's (none puts the application's back in that window).
  virtual Status draw_menu_bar(std::optional<std::string_view> window, const std::optional<Menu>& menu) = 0;
  // Opens a context menu over a window and returns once it is open; none closes the one open there
  // (its page has gone).
  virtual Status draw_context_menu(std::string_view window, const std::optional<ContextMenu>& menu) = 0;

  // ---- tray icons ----
  // Draws a tray icon as `tray` says now (icon, tooltip, title, visibility, menu, left click),
  // creating it the first time its id is drawn.
  virtual Status draw_tray(const TrayLook& tray) = 0;
  virtual Status remove_tray(std::string_view tray_id) = 0;

  // ---- the system ----
  virtual Status set_activation_policy(ActivationPolicy policy) = 0;
  // Opens an address in the system's default handler (already checked by the caller).
  virtual Status open_external(std::string_view url) = 0;
  // Replaces the desktop clipboard's content with one offer; the clipboard keeps it after the
  // application quits where the desktop can.
  virtual Status set_clipboard(ClipboardOffer offer) = 0;

  // ---- any thread ----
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
