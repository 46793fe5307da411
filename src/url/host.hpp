#pragma once
// The host parser and host serialiser of the WHATWG URL Standard.
#include <expected>
#include <string>
#include <string_view>

namespace zuvo::url::detail {

// Parses input (UTF-8, not percent-decoded) and returns the serialised host: a lowercase
// domain, a dotted IPv4 address, a bracketed and compressed IPv6 address, or an opaque host.
// is_opaque is true for URLs whose scheme is not special.
std::expected<std::string, std::string> parse_host(std::string_view input, bool is_opaque);

}  // namespace zuvo::url::detail
