#pragma once
// The Retry-After header of an answer: how long the service asks to be left alone. Either a number
// of seconds or an HTTP date (the IMF-fixdate form every sender must use, e.g.
// "Sun, 06 Nov 1994 08:49:37 GMT"). The obsolete date forms are not read.
#include <chrono>
#include <optional>
#include <string_view>

namespace zuvo::runtime::offline {

// The wait the header asks for, measured from `now`; a date already past asks for none. Nothing
// for a value that is neither form. Long numbers are read only far enough to know they are long:
// the caller bounds the wait anyway.
std::optional<std::chrono::seconds> parse_retry_after(std::string_view value,
                                                      std::chrono::system_clock::time_point now);

}  // namespace zuvo::runtime::offline
