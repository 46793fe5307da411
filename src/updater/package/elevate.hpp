#pragma once
// The shell command an install runs with administrator rights; the platform runs it.
#include <string>
#include <string_view>

namespace zuvo::updater {

// `command` quoted as one shell word: every character literal, a ' written as '\''.
std::string shell_quote(std::string_view text);

}  // namespace zuvo::updater
