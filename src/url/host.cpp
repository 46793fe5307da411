#include "url/host.hpp"

#include "url/idna.hpp"
#include "url/ip_address.hpp"
#include "url/percent_encode.hpp"
#include "url/utf8.hpp"

namespace zuvo::url::detail {
namespace {

bool is_forbidden_host_code_point(unsigned char c) {
  switch (c) {
    case 0x00: case '\t': case '\n': case '\r': case ' ': case '#': case '/': case ':':
    case '<': case '>': case '?': case '@': case '[': case '\\': case ']': case '^': case '|':
      return true;
    default:
      return false;
  }
}

bool is_forbidden_domain_code_point(unsigned char c) {
  return is_forbidden_host_code_point(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

bool is_plain_ascii_domain(std::string_view s) {
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80 || c == '%' || is_forbidden_domain_code_point(c)) return false;
  }
  return true;
}

}  // namespace

std::expected<std::string, std::string> parse_host(std::string_view input, bool is_opaque) {
  if (input.starts_with('[')) {
    if (!input.ends_with(']')) return std::unexpected("invalid IPv6 address");
    const auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return std::unexpected(address.error());
    return "[" + serialize_ipv6(*address) + "]";
  }
  if (is_opaque) {
    for (char c : input)
      if (is_forbidden_host_code_point(static_cast<unsigned char>(c)))
        return std::unexpected("forbidden character in host");
    std::string out;
    append_encoded(out, input, EncodeSet::c0_control);
    return out;
  }

  std::expected<std::string, std::string> ascii;
  if (is_plain_ascii_domain(input)) {
    ascii = domain_to_ascii(input);  // the common case: no percent-decoding, no UTF-8 repair
  } else {
    ascii = domain_to_ascii(utf8_sanitize(percent_decode(input)));
  }
  if (!ascii) return ascii;
  if (ascii->empty()) return std::unexpected("invalid domain name");
  for (char c : *ascii)
    if (is_forbidden_domain_code_point(static_cast<unsigned char>(c)))
      return std::unexpected("forbidden character in host");
  if (ends_in_a_number(*ascii)) {
    const auto v4 = parse_ipv4(*ascii);
    if (!v4) return std::unexpected(v4.error());
    return serialize_ipv4(*v4);
  }
  return ascii;
}

}  // namespace zuvo::url::detail
