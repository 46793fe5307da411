/*
 * Builds the options from their defaults, overwriting them as arguments are read from left to
 * right. The first bad argument ends the parse with an empty result and its reason in `error`. The
 * clash between the two ports is checked after the loop, since the options may come in either
 * order.
 */
#include "options.hpp"

#include <charconv>

namespace zuvo::devservice {

static std::optional<int> port_number(const std::string& text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // `from_chars` stops at the first non-digit, so "80x" yields 80 and only the `end` test refuses
  // it.
  if (ec != std::errc() || end != text.data() + text.size() || value < 1 || value > 65535) return std::nullopt;
  return value;
}

std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return std::nullopt;
      }
      // Moves the loop past the value too; `a` still refers to the option.
      return args[++i];
    };
    if (a == "--port" || a == "--foreign-port") {
      auto v = value();
      if (!v) return std::nullopt;
      auto port = port_number(*v);
      if (!port) {
        error = a + ": not a port number: " + *v;
        return std::nullopt;
      }
      (a == "--port" ? o.port : o.foreign_port.emplace()) = *port;
    } else if (a == "--pages") {
      auto v = value();
      if (!v) return std::nullopt;
      o.pages = *v;
    } else if (a == "--redirect") {
      auto v = value();
      if (!v) return std::nullopt;
      auto eq = v->find('=');
      // For "/login=/e2e/state" `eq` is 6, and both sides start with a slash.
      if (eq == std::string::npos || eq == 0 || (*v)[0] != '/' || eq + 1 >= v->size() || (*v)[eq + 1] != '/') {
        error = "--redirect wants FROM=TO, two paths: " + *v;
        return std::nullopt;
      }
      o.redirects[v->substr(0, eq)] = v->substr(eq + 1);
    } else {
      error = "unknown option: " + a;
      return std::nullopt;
    }
  }
  if (o.foreign_port && *o.foreign_port == o.port) {
    error = "--foreign-port must differ from --port";
    return std::nullopt;
  }
  return o;
}

}  // namespace zuvo::devservice
