#include "url/idna.hpp"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "url/utf8.hpp"

// UTS #46 processing is ours, over a mapping table generated from the current
// IdnaMappingTable (idna_table.inc, see docs/url.md): ICU 72's UTS #46 data stops at Unicode
// 15.0 and misses later status changes (U+1E9E maps to U+00DF, Georgian capitals are mapped,
// new scripts are valid), which made ICU reject about 23,500 code points that browsers
// following the URL Standard accept. NFC, Bidi classes, joining types and combining classes
// still come from ICU: they only differ for code points assigned after Unicode 15.0 (the
// table carries General_Category=Mark too, for the one check where that showed).
// The Bidi rule applies to each label that holds right-to-left text, without UTS #46's
// domain-wide extension: web-platform-tests expect "1.<Arabic>" to be accepted.

namespace zuvo::url::detail {
namespace {

const std::unexpected<std::string> kInvalid{"invalid domain name"};

enum class IdnaStatus : uint8_t { valid, ignored, mapped, deviation, disallowed };

struct IdnaRange {
  char32_t first;
  char32_t last;
  IdnaStatus status;
  uint8_t length;   // of the mapping
  uint16_t offset;  // into kIdnaMappingPool
};

using S = IdnaStatus;
#include "url/idna_table.inc"

bool is_mark(char32_t c) {
  const auto after = std::upper_bound(std::begin(kIdnaMarkRanges), std::end(kIdnaMarkRanges), c,
                                      [](char32_t v, const auto& r) { return v < r.first; });
  return after != std::begin(kIdnaMarkRanges) && c <= (after - 1)->second;
}

const IdnaRange& lookup(char32_t c) {
  // The ranges cover every code point from 0 to 0x10FFFF without gaps.
  const auto after = std::upper_bound(std::begin(kIdnaRanges), std::end(kIdnaRanges), c,
                                      [](char32_t v, const IdnaRange& r) { return v < r.first; });
  return *(after - 1);
}

bool is_ascii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

bool is_ascii(std::u32string_view s) {
  return std::all_of(s.begin(), s.end(), [](char32_t c) { return c < 0x80; });
}

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Punycode (RFC 3492) with the parameters IDNA uses.
namespace punycode {
constexpr uint32_t kBase = 36, kTMin = 1, kTMax = 26, kSkew = 38, kDamp = 700, kInitialBias = 72,
                   kInitialN = 128;

uint32_t adapt(uint32_t delta, uint32_t points, bool first) {
  delta = first ? delta / kDamp : delta / 2;
  delta += delta / points;
  uint32_t k = 0;
  while (delta > ((kBase - kTMin) * kTMax) / 2) {
    delta /= kBase - kTMin;
    k += kBase;
  }
  return k + (kBase - kTMin + 1) * delta / (delta + kSkew);
}

int digit_value(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0') + 26;
  if (c >= 'a' && c <= 'z') return static_cast<int>(c - 'a');
  if (c >= 'A' && c <= 'Z') return static_cast<int>(c - 'A');
  return -1;
}

char digit_char(uint32_t d) { return static_cast<char>(d < 26 ? 'a' + d : '0' + (d - 26)); }

std::optional<std::u32string> decode(std::u32string_view input) {
  std::u32string out;
  const size_t delimiter = input.rfind(U'-');
  size_t in = 0;
  // A delimiter in first place has no basic code points in front and is read as a digit,
  // which fails: the encoder never writes one there (punycode.js, the reference, agrees).
  if (delimiter != std::u32string_view::npos && delimiter > 0) {
    for (size_t k = 0; k < delimiter; ++k) {
      if (input[k] >= 0x80) return std::nullopt;
      out.push_back(input[k]);
    }
    in = delimiter + 1;
  }
  uint64_t n = kInitialN, i = 0;
  uint32_t bias = kInitialBias;
  while (in < input.size()) {
    const uint64_t old_i = i;
    uint64_t w = 1;
    for (uint32_t k = kBase;; k += kBase) {
      if (in >= input.size()) return std::nullopt;
      const int digit = digit_value(input[in++]);
      if (digit < 0) return std::nullopt;
      i += static_cast<uint64_t>(digit) * w;
      if (i > 0x7FFFFFFF) return std::nullopt;
      const uint32_t t = k <= bias ? kTMin : (k >= bias + kTMax ? kTMax : k - bias);
      if (static_cast<uint32_t>(digit) < t) break;
      w *= kBase - t;
      if (w > 0x7FFFFFFF) return std::nullopt;
    }
    const uint64_t points = out.size() + 1;
    bias = adapt(static_cast<uint32_t>(i - old_i), static_cast<uint32_t>(points), old_i == 0);
    n += i / points;
    i %= points;
    if (n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF)) return std::nullopt;
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(i), static_cast<char32_t>(n));
    ++i;
  }
  return out;
}

std::string encode(std::u32string_view input) {
  std::string out;
  for (char32_t c : input)
    if (c < 0x80) out.push_back(static_cast<char>(c));
  const size_t basic = out.size();
  size_t handled = basic;
  if (basic > 0) out.push_back('-');
  uint32_t n = kInitialN, bias = kInitialBias;
  uint64_t delta = 0;
  while (handled < input.size()) {
    char32_t m = 0x10FFFF;
    for (char32_t c : input)
      if (c >= n && c < m) m = c;
    delta += static_cast<uint64_t>(m - n) * (handled + 1);
    n = m;
    for (char32_t c : input) {
      if (c < n) ++delta;
      if (c != n) continue;
      uint64_t q = delta;
      for (uint32_t k = kBase;; k += kBase) {
        const uint32_t t = k <= bias ? kTMin : (k >= bias + kTMax ? kTMax : k - bias);
        if (q < t) break;
        out.push_back(digit_char(static_cast<uint32_t>(t + (q - t) % (kBase - t))));
        q = (q - t) / (kBase - t);
      }
      out.push_back(digit_char(static_cast<uint32_t>(q)));
      bias = adapt(static_cast<uint32_t>(delta), static_cast<uint32_t>(handled + 1), handled == basic);
      delta = 0;
      ++handled;
    }
    ++delta;
    ++n;
  }
  return out;
}
}  // namespace punycode

std::optional<std::u32string> nfc(const std::u32string& text, bool& was_normalized) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) return std::nullopt;
  const icu::UnicodeString input =
      icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(text.data()), static_cast<int32_t>(text.size()));
  was_normalized = normalizer->isNormalized(input, status);
  if (U_FAILURE(status)) return std::nullopt;
  if (was_normalized) return text;
  const icu::UnicodeString output = normalizer->normalize(input, status);
  if (U_FAILURE(status)) return std::nullopt;
  std::u32string out(static_cast<size_t>(output.countChar32()), U'\0');
  output.toUTF32(reinterpret_cast<UChar32*>(out.data()), static_cast<int32_t>(out.size()), status);
  if (U_FAILURE(status)) return std::nullopt;
  return out;
}

// RFC 5892, appendix A.1 and A.2, for ZERO WIDTH NON-JOINER and ZERO WIDTH JOINER.
bool satisfies_context_j(std::u32string_view label) {
  const auto joining = [](char32_t c) { return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_JOINING_TYPE); };
  for (size_t i = 0; i < label.size(); ++i) {
    if (label[i] != 0x200C && label[i] != 0x200D) continue;
    if (i > 0 && u_getCombiningClass(static_cast<UChar32>(label[i - 1])) == 9) continue;  // after a virama
    if (label[i] == 0x200D) return false;
    size_t before = i;
    while (before > 0 && joining(label[before - 1]) == U_JT_TRANSPARENT) --before;
    if (before == 0) return false;
    const int left = joining(label[before - 1]);
    if (left != U_JT_LEFT_JOINING && left != U_JT_DUAL_JOINING) return false;
    size_t after = i + 1;
    while (after < label.size() && joining(label[after]) == U_JT_TRANSPARENT) ++after;
    if (after == label.size()) return false;
    const int right = joining(label[after]);
    if (right != U_JT_RIGHT_JOINING && right != U_JT_DUAL_JOINING) return false;
  }
  return true;
}

// The Bidi rule of RFC 5893, section 2, for a label that holds right-to-left text.
bool satisfies_bidi_rule(std::u32string_view label) {
  const auto dir = [](char32_t c) { return u_charDirection(static_cast<UChar32>(c)); };
  const auto is_one_of = [](UCharDirection d, std::initializer_list<UCharDirection> set) {
    for (UCharDirection s : set)
      if (d == s) return true;
    return false;
  };
  const UCharDirection first = dir(label[0]);
  const bool rtl = first == U_RIGHT_TO_LEFT || first == U_RIGHT_TO_LEFT_ARABIC;
  if (!rtl && first != U_LEFT_TO_RIGHT) return false;
  const std::initializer_list<UCharDirection> common = {
      U_EUROPEAN_NUMBER, U_EUROPEAN_NUMBER_SEPARATOR, U_COMMON_NUMBER_SEPARATOR, U_EUROPEAN_NUMBER_TERMINATOR,
      U_OTHER_NEUTRAL,   U_BOUNDARY_NEUTRAL,          U_DIR_NON_SPACING_MARK};
  bool has_en = false, has_an = false;
  for (char32_t c : label) {
    const UCharDirection d = dir(c);
    has_en |= d == U_EUROPEAN_NUMBER;
    has_an |= d == U_ARABIC_NUMBER;
    const bool allowed = is_one_of(d, common) ||
                         (rtl ? is_one_of(d, {U_RIGHT_TO_LEFT, U_RIGHT_TO_LEFT_ARABIC, U_ARABIC_NUMBER})
                              : d == U_LEFT_TO_RIGHT);
    if (!allowed) return false;
  }
  if (rtl && has_en && has_an) return false;
  size_t last = label.size();
  while (last > 0 && dir(label[last - 1]) == U_DIR_NON_SPACING_MARK) --last;
  if (last == 0) return false;
  const UCharDirection end = dir(label[last - 1]);
  if (rtl) return is_one_of(end, {U_RIGHT_TO_LEFT, U_RIGHT_TO_LEFT_ARABIC, U_EUROPEAN_NUMBER, U_ARABIC_NUMBER});
  return end == U_LEFT_TO_RIGHT || end == U_EUROPEAN_NUMBER;
}

bool has_rtl(std::u32string_view label) {
  for (char32_t c : label) {
    if (c < 0x80) continue;
    const UCharDirection d = u_charDirection(static_cast<UChar32>(c));
    if (d == U_RIGHT_TO_LEFT || d == U_RIGHT_TO_LEFT_ARABIC || d == U_ARABIC_NUMBER) return true;
  }
  return false;
}


// UTS #46 validity criteria for nontransitional processing with CheckHyphens=false,
// UseSTD3ASCIIRules=false, CheckJoiners=true; CheckBidi per label (see above).
bool is_valid_label(const std::u32string& label) {
  if (label.empty()) return true;
  bool normalized = false;
  if (!nfc(label, normalized) || !normalized) return false;
  if (label.size() >= 4 && label[0] == 'x' && label[1] == 'n' && label[2] == '-' && label[3] == '-') return false;
  if (label.find(U'.') != std::u32string::npos) return false;
  if (is_mark(label[0])) return false;
  for (char32_t c : label) {
    const IdnaStatus status = lookup(c).status;
    if (status != IdnaStatus::valid && status != IdnaStatus::deviation) return false;
  }
  if (!satisfies_context_j(label)) return false;
  return !has_rtl(label) || satisfies_bidi_rule(label);
}

}  // namespace

std::expected<std::string, std::string> domain_to_ascii(std::string_view domain) {
  if (is_ascii(domain)) {
    // The URL Standard returns an ASCII domain lowercased even when one of its "xn--"
    // labels is not valid Punycode or IDNA: browsers never rejected those, and pages
    // depend on it.
    std::string lower(domain);
    for (char& c : lower) c = ascii_lower(c);
    return lower;
  }

  // Map, normalise, break.
  std::u32string mapped;
  for (char32_t c : utf8_decode(domain)) {
    const IdnaRange& range = lookup(c);
    if (range.status == IdnaStatus::ignored) continue;
    if (range.status == IdnaStatus::mapped)
      mapped.append(kIdnaMappingPool + range.offset, range.length);
    else
      mapped.push_back(c);  // valid, deviation (kept by nontransitional processing), disallowed
  }
  bool normalized = false;
  const auto text = nfc(mapped, normalized);
  if (!text) return std::unexpected("IDNA unavailable");

  // Convert and validate each label, then encode the non-ASCII ones.
  std::string out;
  size_t start = 0;
  for (;;) {
    const size_t dot = text->find(U'.', start);
    std::u32string label = text->substr(start, dot == std::u32string::npos ? std::u32string::npos : dot - start);
    if (label.size() >= 4 && label[0] == 'x' && label[1] == 'n' && label[2] == '-' && label[3] == '-') {
      if (!is_ascii(label)) return kInvalid;
      auto decoded = punycode::decode(std::u32string_view(label).substr(4));
      if (!decoded || decoded->empty() || is_ascii(*decoded)) return kInvalid;
      label = std::move(*decoded);
    }
    if (!is_valid_label(label)) return kInvalid;
    if (is_ascii(label)) {
      for (char32_t c : label) out.push_back(static_cast<char>(c));
    } else {
      out += "xn--";
      out += punycode::encode(label);
    }
    if (dot == std::u32string::npos) break;
    out.push_back('.');
    start = dot + 1;
  }
  return out;
}

}  // namespace zuvo::url::detail
