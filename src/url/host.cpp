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

// Cheap test before ends_in_a_number: an IPv4 number always starts with a digit.
bool could_end_in_a_number(std::string_view domain) {
  if (domain.ends_with('.')) domain.remove_suffix(1);
  const size_t dot = domain.rfind('.');
  const size_t first = dot == std::string_view::npos ? 0 : dot + 1;
  return first < domain.size() && domain[first] >= '0' && domain[first] <= '9';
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
  // The common case: nothing to percent-decode, no UTF-8 to repair, nothing forbidden.
  const bool plain = is_plain_ascii_domain(input);
  if (plain) {
    ascii = domain_to_ascii(input);
  } else {
    ascii = domain_to_ascii(utf8_sanitize(percent_decode(input)));
  }
  if (!ascii) return ascii;
  if (ascii->empty()) return std::unexpected("invalid domain name");
  if (!plain || ascii->size() != input.size()) {
    for (char c : *ascii)
      if (is_forbidden_domain_code_point(static_cast<unsigned char>(c)))
        return std::unexpected("forbidden character in host");
  }
  if (could_end_in_a_number(*ascii) && ends_in_a_number(*ascii)) {
    const auto v4 = parse_ipv4(*ascii);
    if (!v4) return std::unexpected(v4.error());
    return serialize_ipv4(*v4);
  }
  return ascii;
}

}  // namespace zuvo::url::detail
