#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace zuvo::runtime::bridge {

// The serialised origin ("scheme://host[:port]", default port left out) of an http(s) address, as
// a page's location.origin shows it; nothing for addresses whose origin is opaque.
std::optional<std::string> origin_of(std::string_view uri);
// The scheme of an address, lower-cased; empty when it has none.
std::string scheme_of(std::string_view uri);

}  // namespace zuvo::runtime::bridge
