#include "url/host.hpp"

#include <array>

#include "url/idna.hpp"
#include "url/ip_address.hpp"
#include "url/percent_encode.hpp"
#include "url/utf8.hpp"

namespace zuvo::url::detail {
namespace {

constexpr bool is_forbidden_host_code_point(unsigned char c) {
  switch (c) {
    case 0x00: case '\t': case '\n': case '\r': case ' ': case '#': case '/': case ':':
    case '<': case '>': case '?': case '@': case '[': case '\\': case ']': case '^': case '|':
      return true;
    default:
      return false;
  }
}

constexpr bool is_forbidden_domain_code_point(unsigned char c) {
  return is_forbidden_host_code_point(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

// Bytes that take a domain off the fast path: non-ASCII, "%", forbidden domain code points.
constexpr std::array<bool, 256> kNotPlain = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c)
    table[c] = c >= 0x80 || is_forbidden_domain_code_point(static_cast<unsigned char>(c));
  return table;
}();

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
    std::string out = "[";
    out += serialize_ipv6(*address);
    out += ']';
    return out;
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
  // The common case, in one pass: nothing to percent-decode, no UTF-8 to repair, nothing
  // forbidden; domain to ASCII then only lowercases.
  std::string lower(input.size(), '\0');
  bool plain = true;
  for (size_t i = 0; i < input.size(); ++i) {
    const auto c = static_cast<unsigned char>(input[i]);
    plain &= !kNotPlain[c];
    lower[i] = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  }
  if (plain) {
    ascii = std::move(lower);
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
