#pragma once
// "--name VALUE" options and positional arguments, for the subcommands that take several of each.
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zuvoctl {

struct Options {
  std::map<std::string, std::string, std::less<>> values;
  std::vector<std::string_view> positional;

  std::optional<std::string> get(std::string_view name) const {
    const auto it = values.find(name);
    return it == values.end() ? std::nullopt : std::optional(it->second);
  }
};

// Nothing when an option is unknown or lacks its value.
inline std::optional<Options> parse_options(std::span<const std::string_view> args,
                                            const std::set<std::string_view>& known) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!args[i].starts_with("--")) {
      options.positional.push_back(args[i]);
      continue;
    }
    const auto name = args[i].substr(2);
    if (!known.contains(name) || i + 1 == args.size()) return std::nullopt;
    options.values[std::string(name)] = std::string(args[++i]);
  }
  return options;
}

}  // namespace zuvoctl
