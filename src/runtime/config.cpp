/*
 * Turns the application's JSON text into an AppConfig and answers lookups on it. parse_app_config
 * reads the members in order, hands each window object to parse_window and the service origin to
 * normalise_origin, and returns at the first problem. Reading a required member throws the JSON
 * library's exception when the key is missing or the type is wrong; the one catch in
 * parse_app_config turns that into an error Result, so parse_window needs no checks of its own.
 */
#include "runtime/config.hpp"

#include "url/url.hpp"

#include <algorithm>

namespace zuvo::runtime {
namespace {

// Absent and null both give nullopt; a value of another type, such as a string, throws and ends in
// parse_app_config's catch.
template <class T>
std::optional<T> optional_number(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  return it->get<T>();
}

WindowConfig parse_window(const Json& w) {
  WindowConfig c;
  c.label = w.at("label").get<std::string>();
  c.url = w.at("url").get<std::string>();
  c.title = w.at("title").get<std::string>();
  c.width = w.at("width").get<double>();
  c.height = w.at("height").get<double>();
  c.min_width = optional_number<double>(w, "minWidth");
  c.min_height = optional_number<double>(w, "minHeight");
  c.center = w.at("center").get<bool>();
  c.resizable = w.at("resizable").get<bool>();
  c.maximizable = w.at("maximizable").get<bool>();
  c.minimizable = w.at("minimizable").get<bool>();
  c.closable = w.at("closable").get<bool>();
  c.visible = w.at("visible").get<bool>();
  c.decorations = w.at("decorations").get<bool>();
  c.hidden_title = w.at("hiddenTitle").get<bool>();
  c.transparent = w.at("transparent").get<bool>();
  if (auto it = w.find("backgroundColor"); it != w.end() && !it->is_null())
    c.background_color = it->get<std::array<unsigned char, 4>>();
  c.always_on_top = w.at("alwaysOnTop").get<bool>();
  c.skip_taskbar = w.at("skipTaskbar").get<bool>();
  c.focus = w.at("focus").get<bool>();
  c.drag_drop_enabled = w.at("dragDropEnabled").get<bool>();
  return c;
}

}  // namespace

// Gives the first window with that label, as parsing does not refuse duplicates. The pointer leads
// into `windows` and is good only while that vector is unchanged.
const WindowConfig* AppConfig::window(std::string_view label) const {
  auto it = std::ranges::find(windows, label, &WindowConfig::label);
  return it == windows.end() ? nullptr : &*it;
}

Json AppConfig::plugin_settings(std::string_view name) const {
  auto it = plugins.find(name);
  return it == plugins.end() ? Json() : *it;
}

Result<std::string> normalise_origin(std::string_view origin) {
  const std::string text(origin);
  auto parsed = url::parse(origin);
  if (!parsed) return fail("service origin is not a URL: " + text + " (" + parsed.error() + ")");
  if (parsed->scheme() != "http" && parsed->scheme() != "https")
    return fail("service origin must be http or https: " + text);
  // Only an origin: a path, query, fragment or credentials would silently be ignored otherwise.
  if (parsed->pathname() != "/" || parsed->query() || parsed->fragment() || !parsed->username().empty() ||
      !parsed->password().empty())
    return fail("service origin must be scheme://host[:port]: " + text);
  return parsed->origin();
}

Result<AppConfig> parse_app_config(std::string_view text) {
  try {
    Json j = Json::parse(text);
    AppConfig c;
    c.product_name = j.at("productName").get<std::string>();
    c.version = j.at("version").get<std::string>();
    c.identifier = j.at("identifier").get<std::string>();
    // Falls back to the identifier, which therefore has to be read first; the check below covers
    // the fallback too.
    c.data_folder = j.value("dataFolder", c.identifier);
    c.devtools = j.value("devtools", false);
    // The name has to stay one path component: `.`, `..` or a slash would lead to some other
    // folder.
    if (c.data_folder.empty() || c.data_folder == "." || c.data_folder == ".." ||
        c.data_folder.find('/') != std::string::npos)
      return fail("dataFolder must be a plain folder name: " + c.data_folder);
    const Json& p = j.at("package");
    // Filled by position, in PackageInfo's member order; the version is the application's own,
    // read above.
    c.package = {p.at("name").get<std::string>(), c.version, p.at("description").get<std::string>(),
                 p.at("authors").get<std::vector<std::string>>(), p.at("shortName").get<std::string>()};
    auto origin = normalise_origin(j.at("serviceOrigin").get<std::string>());
    if (!origin) return fail(origin.error());
    c.service_origin = *origin;
    for (const Json& w : j.at("windows")) c.windows.push_back(parse_window(w));
    c.plugins = j.at("plugins");
    c.icons = j.at("bundle").at("icon").get<std::vector<std::string>>();
    return c;
  } catch (const Json::exception& e) {
    return fail(std::string("invalid app configuration: ") + e.what());
  }
}

}  // namespace zuvo::runtime
