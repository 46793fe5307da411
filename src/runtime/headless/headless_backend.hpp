#pragma once
// The in-memory backend: windows, menus and the tray are plain data; every operation is recorded,
// any one can be made to fail, and tests play the part of pages, the user and the system.
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/backend.hpp"
#include "runtime/config.hpp"
#include "runtime/invoke.hpp"

namespace zuvo::runtime {

class HeadlessBackend final : public Backend {
 public:
  struct WindowState {
    bool visible = false;
    bool focused = false;
    std::optional<std::pair<int, int>> position;
    double scale_factor = 1.0;
    WindowGeometry geometry;
    WindowStates states;
  };
  struct Emitted {
    std::string event;
    Json payload;
    std::optional<std::string> window;
    bool operator==(const Emitted&) const = default;
  };
  struct Delivered {
    std::string webview;
    std::string event;
    Json payload;
  };

  // Windows come from the configuration handed to run()/start().
  HeadlessBackend();

  // Creates the configured windows and runs the setup step; answers its error (the fatal message).
  Status start(Runtime& runtime);
  int run(Runtime& runtime) override;

  // ---- state a test reads ----
  std::map<std::string, WindowState, std::less<>> windows;
  std::vector<std::string> log;  // every operation asked for, as "op:subject"
  std::vector<Emitted> emitted;
  std::vector<Delivered> delivered;
  std::optional<Menu> app_menu;  // what the menu bar was last drawn with
  std::map<std::string, Menu, std::less<>> window_menus;
  struct Popup {
    Menu menu;
    std::string window;
    std::optional<PixelPoint> at;
  };
  std::optional<Popup> popup;  // the last context menu opened
  std::map<std::string, TrayLook, std::less<>> trays;  // what each icon was last drawn as
  std::optional<ActivationPolicy> activation_policy;
  std::vector<std::string> opened_externally;
  std::vector<ClipboardOffer> clipboard;  // every offer, the last one is what the clipboard holds
  // One 1920×1080 monitor unless a test sets others.
  Monitors monitors_now{{MonitorInfo{"Headless-1", {{0, 0}, {1920, 1080}}, {{0, 0}, {1920, 1050}}, 1.0}}, 0};
  std::optional<PixelPoint> cursor = PixelPoint{};
  Theme theme_now = Theme::Light;
  bool tray_host_now = true;
  std::optional<int> exit_code;
  int restarts = 0;
  std::filesystem::path restarted_into;

  // ---- faults ----
  // Every operation whose "op:subject" equals `op` fails with `message` from now on (or `times` times),
  // after the first `after` such operations have succeeded.
  void fail(std::string op, std::string message, int times = -1, int after = 0);
  void clear_faults() { faults_.clear(); }

  // ---- playing the page and the system ----
  // A page call; answers the outcome if the call was answered by the time the runtime returned.
  std::optional<Result<Json>> call(std::string command, Json args = Json::object(), std::string window = "main",
                                   CallOrigin origin = CallOrigin::Own);
  void close_window(std::string_view label);  // the user's close button
  void destroy_window(std::string_view label);
  // Runs work posted to the UI thread; answers how many tasks ran.
  int run_pending();
  void clear_records() { log.clear(); emitted.clear(); delivered.clear(); }
  // Menu entries made through this backend that something still holds: shows what a failed build
  // released.
  std::size_t live_menu_entries();

  // ---- Backend ----
  bool has_window(std::string_view label) override;
  Status act_on_window(std::string_view label, const WindowAction& action) override;
  Result<WindowFact> query_window(std::string_view label, WindowQuery query) override;
  DesktopFacts desktop() override { return {monitors_now, cursor, theme_now, tray_host_now}; }
  Status on_emit(std::string_view event, const Json& payload, const std::string* only_window) override;
  Status deliver_event(std::string_view webview, std::string_view event, const Json& payload) override;
  Status menu_operation(const MenuOp& op) override;
  Status draw_menu_bar(std::optional<std::string_view> window, const std::optional<Menu>& menu) override;
  Status draw_context_menu(std::string_view window, const std::optional<ContextMenu>& menu) override;
  Status draw_tray(const TrayLook& tray) override;
  Status remove_tray(std::string_view tray_id) override;
  Status set_activation_policy(ActivationPolicy policy) override;
  Status open_external(std::string_view url) override;
  Status set_clipboard(ClipboardOffer offer) override;
  void post_to_main(std::function<void()> task) override;
  bool on_main_thread() const override { return std::this_thread::get_id() == main_thread_; }
  void exit(int code) override { exit_code = code; }
  void restart(const std::filesystem::path& executable) override {
    ++restarts;
    restarted_into = executable;
  }

  Runtime* runtime() const { return runtime_; }

 private:
  Status attempt(std::string op);
  WindowState* find(std::string_view label);
  Status show(std::string_view label);
  Status hide(std::string_view label);

  struct Fault {
    std::string message;
    int times;
    int after;
  };
  std::map<std::string, Fault, std::less<>> faults_;
  std::vector<MenuItem::Weak> made_;
  std::mutex posted_mutex_;
  std::deque<std::function<void()>> posted_;
  std::thread::id main_thread_;
  Runtime* runtime_ = nullptr;
};

}  // namespace zuvo::runtime
