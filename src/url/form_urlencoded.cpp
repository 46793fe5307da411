#include "url/form_urlencoded.hpp"

#include "url/percent_encode.hpp"
#include "url/utf8.hpp"

namespace zuvo::url {
namespace {

std::string decode_part(std::string_view part) {
  std::string plus_as_space(part);
  for (char& c : plus_as_space)
    if (c == '+') c = ' ';
  return detail::utf8_sanitize(detail::percent_decode(plus_as_space));
}

void append_serialized(std::string& out, std::string_view text) {
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == ' ') out.push_back('+');
    else if (detail::in_set(detail::EncodeSet::form_urlencoded, c)) detail::append_percent_encoded_byte(out, c);
    else out.push_back(ch);
  }
}

}  // namespace

FormPairs parse_form_urlencoded(std::string_view input) {
  FormPairs pairs;
  while (!input.empty()) {
    const size_t amp = input.find('&');
    const std::string_view sequence = input.substr(0, amp);
    if (!sequence.empty()) {
      const size_t eq = sequence.find('=');
      const std::string_view name = sequence.substr(0, eq);
      const std::string_view value = eq == std::string_view::npos ? std::string_view{} : sequence.substr(eq + 1);
      pairs.emplace_back(decode_part(name), decode_part(value));
    }
    if (amp == std::string_view::npos) break;
    input.remove_prefix(amp + 1);
  }
  return pairs;
}

std::string serialize_form_urlencoded(const FormPairs& pairs) {
  std::string out;
  bool first = true;
  for (const auto& [name, value] : pairs) {
    if (!first) out.push_back('&');
    first = false;
    append_serialized(out, name);
    out.push_back('=');
    append_serialized(out, value);
  }
  return out;
}

}  // namespace zuvo::url
