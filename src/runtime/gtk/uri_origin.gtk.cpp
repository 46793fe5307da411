/*
 * Reduces an address to the parts that identify its site, using GLib's URI parser. An origin comes
 * out in one spelling, so two can be compared as plain strings.
 */
#include "runtime/gtk/uri_origin.gtk.hpp"

#include <glib.h>

#include <algorithm>
#include <cctype>

namespace zuvo::runtime::gtk {

static std::string lower(std::string s) {
  std::ranges::transform(s, s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::optional<std::string> origin_of(std::string_view uri) {
  GError* error = nullptr;
  GUri* parsed = g_uri_parse(std::string(uri).c_str(), G_URI_FLAGS_ENCODED, &error);
  if (!parsed) {
    g_clear_error(&error);
    return std::nullopt;
  }
  std::optional<std::string> out;
  const std::string scheme = lower(g_uri_get_scheme(parsed) ? g_uri_get_scheme(parsed) : "");
  const char* host = g_uri_get_host(parsed);
  if ((scheme == "http" || scheme == "https") && host && *host) {
    std::string h = lower(host);
    // GLib gives an IPv6 host without its brackets; they go back on so the port stays distinct:
    // "::1" becomes "[::1]".
    if (h.find(':') != std::string::npos) h = "[" + h + "]";
    const int port = g_uri_get_port(parsed);
    const int default_port = scheme == "http" ? 80 : 443;
    out = scheme + "://" + h;
    // The port is -1 when the address names none. https with 443 gets no suffix, with 8443 it gets
    // ":8443".
    if (port > 0 && port != default_port) *out += ":" + std::to_string(port);
  }
  g_uri_unref(parsed);
  return out;
}

std::string scheme_of(std::string_view uri) {
  const char* scheme = g_uri_peek_scheme(std::string(uri).c_str());
  return scheme ? std::string(scheme) : std::string();  // already lower-cased by GLib
}

}  // namespace zuvo::runtime::gtk
