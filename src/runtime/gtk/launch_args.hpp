#pragma once
// What the application hands on to GApplication from its own command line: only addresses of the
// schemes it handles. Anything else (a launch-at-login "--minimized", stray options) is dropped
// here so that option parsing can never stop a launch, and so that a second launch forwards the
// link's bytes unchanged to the running instance.
#include <string>
#include <vector>

namespace zuvo::runtime::gtk {

// argv[0], "--", then every argument whose scheme is one of `schemes` (compared case-insensitively).
std::vector<std::string> forwarded_arguments(const std::vector<std::string>& argv, const std::vector<std::string>& schemes);
// The addresses in a forwarded command line (the inverse of the above).
std::vector<std::string> addresses_in(const std::vector<std::string>& argv);
// This process's own command line, as the kernel recorded it.
std::vector<std::string> own_command_line();

}  // namespace zuvo::runtime::gtk
