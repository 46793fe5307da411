#pragma once
// IPv4 and IPv6 address parsing and serialisation, with every number form the WHATWG URL
// Standard accepts (decimal, octal with a leading 0, hex with 0x; one to four parts).
#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace zuvo::url::detail {

// True when the last label of a domain is a number, which makes the host an IPv4 address.
bool ends_in_a_number(std::string_view domain);

std::expected<uint32_t, std::string> parse_ipv4(std::string_view input);
std::string serialize_ipv4(uint32_t address);

std::expected<std::array<uint16_t, 8>, std::string> parse_ipv6(std::string_view input);
std::string serialize_ipv6(const std::array<uint16_t, 8>& address);  // without brackets

}  // namespace zuvo::url::detail
