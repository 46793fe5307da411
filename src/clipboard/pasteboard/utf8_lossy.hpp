#pragma once
#include <string>
#include <string_view>

namespace zuvo::clipboard {

// Valid UTF-8 is kept as it is; each maximal invalid subsequence becomes one U+FFFD, the way the
// Unicode standard recommends, so a tool's message reads the same here as in any lossy decoder.
std::string utf8_lossy(std::string_view bytes);

}  // namespace zuvo::clipboard
