#include "runtime/bridge/page_origin.hpp"

#include "url/url.hpp"

namespace zuvo::runtime::bridge {

// WHATWG parsing, so the origin is spelled exactly as the page's own location.origin spells it
// (hosts normalised the same way); the two must agree for a call to count as the page's own.
std::optional<std::string> origin_of(std::string_view uri) {
  auto parsed = url::parse(uri);
  if (!parsed || (parsed->scheme() != "http" && parsed->scheme() != "https")) return std::nullopt;
  return parsed->origin();
}

std::string scheme_of(std::string_view uri) {
  auto parsed = url::parse(uri);
  return parsed ? parsed->scheme() : std::string();
}

}  // namespace zuvo::runtime::bridge
