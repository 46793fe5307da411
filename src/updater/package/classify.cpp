#include "updater/package/classify.hpp"

#include <array>
#include <string>

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace zuvo::updater {
namespace {

struct Rule {
  std::array<std::string_view, 4> needles;  // unused places stay empty
  Classification result;
};

// Order matters: a text that names a permission problem is one even when it also mentions a
// signature, and so on down the table. "libcurl" is the name our HTTP client puts in its texts.
constexpr std::array<Rule, 5> kRules{{
    {{"permission"}, {"install", "PERMISSION_DENIED"}},
    {{"signature", "minisign", "decode"}, {"download", "SIGNATURE_INVALID"}},
    {{"network", "libcurl", "http", "could not fetch"}, {"download", "DOWNLOAD_FAILED"}},
    {{"extract", "temp"}, {"install", "EXTRACT_FAILED"}},
    {{"binary not found", "invalid updater"}, {"install", "INVALID_ARCHIVE"}},
}};

constexpr Classification kDefault{"install", "INSTALL_FAILED"};

// Full Unicode lower-casing (so "İ" and "Σ" fold as they should); invalid UTF-8 becomes U+FFFD
// rather than failing.
std::string lower(std::string_view text) {
  auto unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  unicode.toLower(icu::Locale::getRoot());
  std::string out;
  unicode.toUTF8String(out);
  return out;
}

}  // namespace

Classification classify_updater_error(std::string_view text) {
  const std::string lowered = lower(text);
  for (const auto& rule : kRules)
    for (const auto needle : rule.needles)
      if (!needle.empty() && lowered.find(needle) != std::string::npos) return rule.result;
  return kDefault;
}

}  // namespace zuvo::updater
