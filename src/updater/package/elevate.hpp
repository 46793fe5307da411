#pragma once
// The shell script an install runs with administrator rights when it may not change the install
// location's folder itself; the platform runs it (pkexec on Linux, osascript on macOS).
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace zuvo::updater {

// `command` quoted as one shell word: every character literal, a ' written as '\''.
std::string shell_quote(std::string_view text);

// What the new tree takes over from the installation it replaces, read before elevating (the
// script then needs no stat, whose options differ between systems).
struct Ownership {
  uid_t uid;
  gid_t gid;
  mode_t mode;  // the top folder's permission bits
};

// A POSIX sh script, with every path quoted (shell_quote) and only numbers besides, that replaces
// `location` by the bundle at `staged`:
//   - ignores hangup, interrupt and termination, so a logout cannot stop it half-way;
//   - makes a private folder beside `location` (same file system) and moves `staged` into it,
//     copying when it lies on another file system, before anything at `location` changes;
//   - gives that tree `owner`'s user and group (links themselves, never followed) and the top
//     folder `owner`'s mode;
//   - moves `location` aside into the same folder, moves the new tree in, and when that fails moves
//     the previous one back;
//   - removes the previous bundle only once the new one is in place, and the private folder only
//     when it holds nothing that is still needed.
// Exits 0 only when the new bundle is in place. Uses only commands and options common to Linux
// and macOS (mktemp -d, mv, chown -hR, chmod, rm -rf).
std::string elevated_swap_script(const std::filesystem::path& staged, const std::filesystem::path& location,
                                 const Ownership& owner);

}  // namespace zuvo::updater
