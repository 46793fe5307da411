#pragma once
// Every operation that can fail answers with a value or the exact message text the page or console sees.
#include <expected>
#include <string>

namespace zuvo {

template <class T>
using Result = std::expected<T, std::string>;
using Status = std::expected<void, std::string>;

inline std::unexpected<std::string> fail(std::string message) { return std::unexpected(std::move(message)); }

}  // namespace zuvo
