#pragma once
// Domain to ASCII as the WHATWG URL Standard uses it: UTS #46 ToASCII, non-transitional,
// CheckHyphens=false, CheckBidi=true, CheckJoiners=true, UseSTD3ASCIIRules=false,
// VerifyDnsLength=false, IgnoreInvalidPunycode=false.
#include <expected>
#include <string>
#include <string_view>

namespace zuvo::url::detail {

// domain is valid UTF-8. The result is lowercase ASCII; the forbidden-code-point and
// empty-result checks belong to the host parser.
std::expected<std::string, std::string> domain_to_ascii(std::string_view domain);

}  // namespace zuvo::url::detail
