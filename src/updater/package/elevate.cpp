#include "updater/package/elevate.hpp"

#include "base/text.hpp"
#include "updater/package/install.hpp"

namespace zuvo::updater {

std::string shell_quote(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

std::string elevated_move_command(const std::filesystem::path& staged, const std::filesystem::path& location) {
  const auto from = shell_quote(staged.string()), to = shell_quote(location.string());
  return fill("rm -rf -- {} && mv -- {} {}", {to, from, to});
}

}  // namespace zuvo::updater
