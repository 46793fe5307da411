/*
 * Turns an endpoint template into a request URL by parsing it, substituting the placeholders in
 * the normalised text and parsing the result again, so that the filled-in values are normalised
 * and checked too.
 */
#include "updater/check/endpoint.hpp"

#include <array>
#include <utility>

#include "url/url.hpp"

namespace zuvo::updater {
namespace {

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  // The search resumes behind the inserted text, so a value that itself contains `from` cannot
  // make the loop run forever.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Control characters and "+" would change meaning inside a path or query.
std::string encode_version(std::string_view version) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : version) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '+' || byte < 0x20 || byte == 0x7f) {
      out += '%';
      // The high and low half of the byte each pick a hex digit: "+" is 0x2B, so "1.0.0+5" becomes
      // "1.0.0%2B5".
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

Result<std::string> render_endpoint(std::string_view url_template, const EndpointValues& values) {
  auto normalised = url::parse(url_template);
  if (!normalised) return fail(normalised.error());
  std::string text = normalised->href();

  const std::string version = encode_version(values.current_version);
  const std::array<std::pair<std::string_view, std::string_view>, 4> placeholders{{
      {"current_version", version},
      {"target", values.target},
      {"arch", values.arch},
      {"bundle_type", values.bundle_kind},
  }};
  for (const auto& [name, value] : placeholders)
    replace_all(text, "%7B%7B" + std::string(name) + "%7D%7D", value);
  for (const auto& [name, value] : placeholders) replace_all(text, "{{" + std::string(name) + "}}", value);

  auto parsed = url::parse(text);
  if (!parsed) return fail(parsed.error());
  return parsed->href();
}

}  // namespace zuvo::updater
