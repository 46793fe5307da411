#pragma once
// The total size a response announces: its Content-Length when that is visible ASCII reading as an
// unsigned 64-bit decimal number ("+" allowed in front); unknown otherwise.
#include <cstdint>
#include <optional>
#include <string_view>

namespace zuvo::updater {

std::optional<std::uint64_t> parse_content_length(std::string_view value);

}  // namespace zuvo::updater
