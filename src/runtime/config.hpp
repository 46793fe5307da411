#pragma once
// The configuration built into the application: identity, windows, plug-in settings, icons.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "base/json.hpp"
#include "base/result.hpp"

namespace zuvo::runtime {

struct PackageInfo {
  std::string name;
  std::string version;
  std::string description;
  std::vector<std::string> authors;
  std::string short_name;
};

struct WindowConfig {
  std::string label;
  std::string url;  // a path, resolved against the service origin
  std::string title;
  double width = 0, height = 0;
  std::optional<double> min_width, min_height;
  bool center = false;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool visible = true;
  bool decorations = true;
  bool hidden_title = false;
  bool transparent = false;
  std::optional<std::array<unsigned char, 4>> background_color;
  bool always_on_top = false;
  bool skip_taskbar = false;
  bool focus = true;
  bool drag_drop_enabled = true;
};

struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  // The folder (under the user's data and cache folders) that holds what pages store: cookies,
  // local storage, caches. A development build has its own, apart from a release build's.
  std::string data_folder;
  bool devtools = false;  // pages may open the web inspector
  PackageInfo package;
  std::string service_origin;  // serialised origin, e.g. "https://app.example" (no path)
  std::vector<WindowConfig> windows;
  Json plugins;                 // settings object per plug-in name
  std::vector<std::string> icons;

  const WindowConfig* window(std::string_view label) const;
  Json plugin_settings(std::string_view name) const;  // null when the plug-in has none
};

Result<AppConfig> parse_app_config(std::string_view text);

// The serialised origin of our own configured http(s) origin ("scheme://host[:port]", as a page's
// location.origin spells it); anything with a path, query or credentials is refused.
Result<std::string> normalise_origin(std::string_view origin);

}  // namespace zuvo::runtime
