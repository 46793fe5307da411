#pragma once
// application/x-www-form-urlencoded parsing and serialisation (WHATWG URL Standard).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zuvo::url {

using FormPairs = std::vector<std::pair<std::string, std::string>>;

// Splits on "&", then on the first "="; "+" means space; percent-decodes; invalid UTF-8
// becomes U+FFFD; empty pairs are skipped.
FormPairs parse_form_urlencoded(std::string_view input);

// name=value pairs joined by "&", space as "+", everything but ASCII alphanumerics and
// *-._ percent-encoded.
std::string serialize_form_urlencoded(const FormPairs& pairs);

}  // namespace zuvo::url
