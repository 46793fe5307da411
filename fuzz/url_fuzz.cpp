// libFuzzer target for the URL library. The input is "url" or "url\0base".
// Properties: parsing never crashes or hangs; a parsed URL's href parses again to the same
// URL record (so the same href); form-urlencoded output parses back to the same pairs.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "url/form_urlencoded.hpp"
#include "url/url.hpp"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

void round_trip(const zuvo::url::Url& url) {
  const std::string href = url.href();
  const auto again = zuvo::url::parse(href);
  check(again.has_value());
  check(again->href() == href);
  check(*again == url);
  // The accessors must not fail on anything the parser accepted.
  (void)url.origin();
  (void)url.host();
  (void)url.search();
  (void)url.hash();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const size_t nul = all.find('\0');
  const std::string_view input = all.substr(0, nul);

  if (nul == std::string_view::npos) {
    if (const auto url = zuvo::url::parse(input)) round_trip(*url);
  } else {
    const auto base = zuvo::url::parse(all.substr(nul + 1));
    if (base) {
      round_trip(*base);
      if (const auto url = zuvo::url::parse(input, &*base)) round_trip(*url);
    }
  }

  const auto pairs = zuvo::url::parse_form_urlencoded(input);
  check(zuvo::url::parse_form_urlencoded(zuvo::url::serialize_form_urlencoded(pairs)) == pairs);
  return 0;
}
