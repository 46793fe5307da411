#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zuvo::devservice {

struct Options {
  int port = 3000;
  std::optional<int> foreign_port;  // a second origin whose pages count as foreign to the app
  std::string pages = ZUVO_DEVSERVICE_PAGES;
  std::map<std::string, std::string> redirects;  // path -> path, e.g. /login -> /e2e/state
};

// Parses the command line; an error is the text to print before the usage.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error);
inline constexpr const char* kUsage =
    "usage: zuvo-devservice [--port N] [--foreign-port N] [--pages DIR] [--redirect FROM=TO]...\n"
    "  Serves on 127.0.0.1 only. --foreign-port serves the same pages on a second origin.\n";

}  // namespace zuvo::devservice
