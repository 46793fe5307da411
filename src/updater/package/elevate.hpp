#pragma once
// Running one shell command with administrator rights, the system asking the user for them.
#include <string>

#include "base/result.hpp"

namespace zuvo::updater {

// `command` quoted as one shell word: every character literal, a ' written as '\''.
std::string shell_quote(std::string_view text);

// `text` as an AppleScript string literal, with \ and " escaped.
std::string applescript_string(std::string_view text);

// macOS: osascript's "do shell script … with administrator privileges"; elsewhere: pkexec running
// /bin/sh -c. Fails when the tool cannot run, the user cancels or the command fails.
Status run_elevated_by_system(const std::string& shell_command);

}  // namespace zuvo::updater
