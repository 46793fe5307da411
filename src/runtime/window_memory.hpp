#pragma once
// Where a resizable window was and how big it was when the app last ran: read and written as a
// small JSON file, and placed back on today's monitors. Display-free: the toolkit glue measures
// the monitors and moves the window.
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zuvo::runtime {

struct WindowRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

// The rectangle is the window's normal (not maximised) one, so that un-maximising after a restart
// gives the old size back.
struct RememberedWindow {
  WindowRect normal;
  bool maximized = false;
  friend bool operator==(const RememberedWindow&, const RememberedWindow&) = default;
};

// By window label.
using RememberedWindows = std::map<std::string, RememberedWindow, std::less<>>;

// A state file is a few hundred bytes; anything bigger is not ours and is not read.
inline constexpr std::size_t kWindowStateMaxBytes = 64 * 1024;

// Every window that is well-formed in `text`: a file that does not parse, is not an object or is
// too big gives none; an entry with a missing or wrong-typed member, or a size of zero or less, is
// skipped. Never throws.
RememberedWindows parse_window_state(std::string_view text);
std::string serialize_window_state(const RememberedWindows& windows);

// $XDG_STATE_HOME if absolute, else $HOME/.local/state; then <identifier>/window-state.json.
// Empty when neither gives an absolute folder.
std::filesystem::path window_state_path(const char* xdg_state_home, const char* home, std::string_view identifier);

// Reads what the file holds (none when it is missing, unreadable or too big); writes it whole and
// atomically, making its folder owner-only when it is new. The error is a one-line text.
RememberedWindows load_window_state(const std::filesystem::path& file);
std::optional<std::string> save_window_state(const std::filesystem::path& file, const RememberedWindows& windows);

struct MonitorArea {
  WindowRect work_area;  // the monitor minus panels and docks
  bool primary = false;
};

struct MinimumSize {
  int width = 0;
  int height = 0;
};

// Where a remembered rectangle goes today. When at least half of it is on one monitor's work area,
// it is kept inside that area (shrunk to fit, then moved in); otherwise its size, shrunk to fit the
// primary monitor's work area (the first when none is primary), is centred there. The configured
// minimum size wins over the remembered one, the work area over both. Without monitors the
// rectangle is returned as it is.
WindowRect place_remembered(const WindowRect& saved, std::span<const MonitorArea> monitors, MinimumSize minimum);

}  // namespace zuvo::runtime
