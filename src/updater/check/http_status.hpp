#pragma once
// Standard reason phrases of HTTP status codes (IANA registry).
#include <optional>
#include <string>
#include <string_view>

namespace zuvo::updater {

std::optional<std::string_view> reason_phrase(long status);

// "404 Not Found", or "599 <unknown status code>" for a number without a registered phrase.
std::string describe_status(long status);

}  // namespace zuvo::updater
