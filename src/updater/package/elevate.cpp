#include "updater/package/elevate.hpp"

#include <cstdio>

#include "base/text.hpp"

namespace zuvo::updater {
namespace {

// One line, for osascript's string literal as much as for sh; `set --` makes the three quoted paths
// $1 (staged), $2 (location) and $3 (its folder), so each appears once. On failure the previous
// bundle, when it was moved, goes back first, and the private folder is removed only after that
// worked.
constexpr std::string_view kScript =
    "trap '' HUP INT TERM; "
    "set -- {} {} {}; "
    "work=$(mktemp -d \"$3/.zuvo-update-XXXXXX\") || exit 1; "
    "if ! mv -- \"$1\" \"$work/new\" || ! chown -hR -- {} \"$work/new\" || ! chmod -- {} \"$work/new\"; then "
    "rm -rf -- \"$work\"; exit 1; fi; "
    "if ! mv -- \"$2\" \"$work/old\"; then rm -rf -- \"$work\"; exit 1; fi; "
    "if [ -e \"$2\" ] || [ -L \"$2\" ] || ! mv -- \"$work/new\" \"$2\"; then "
    "mv -- \"$work/old\" \"$2\" && rm -rf -- \"$work\"; exit 1; fi; "
    "rm -rf -- \"$work\"; exit 0";

std::string octal(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

}  // namespace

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

std::string elevated_swap_script(const std::filesystem::path& staged, const std::filesystem::path& location,
                                 const Ownership& owner) {
  const std::string ids = std::to_string(owner.uid) + ":" + std::to_string(owner.gid);
  return fill(kScript, {shell_quote(staged.string()), shell_quote(location.string()),
                        shell_quote(location.parent_path().string()), ids, octal(owner.mode)});
}

}  // namespace zuvo::updater
