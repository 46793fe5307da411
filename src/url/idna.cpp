#include "url/idna.hpp"

#include <unicode/uchar.h>
#include <unicode/uidna.h>

#include <vector>

#include "url/utf8.hpp"

// UTS #46 comes from ICU. libidn2 was tried first: it always applies IDNA2008's exclusion
// of symbols that UTS #46 allows (U+2020, U+2603, emoji; no flag turns it off), which
// rejects domains browsers accept. ICU reports the IDNA2008-only errors as flags, so the
// ones the URL Standard turns off (hyphen positions, DNS lengths, empty labels) are ignored.
// Two checks are added here: ICU 72 predates UTS #46 15.1, which rejects an "xn--" label
// that decodes to ASCII; and the Bidi rule applies to each label that holds right-to-left
// text, without ICU's domain-wide extension (which would reject "1.<Arabic>").

namespace zuvo::url::detail {
namespace {

const std::unexpected<std::string> kInvalid{"invalid domain name"};

constexpr uint32_t kIgnoredErrors = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                    UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                    UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

// ICU's UTS #46 object is immutable once opened and safe to share between threads.
const UIDNA* uts46() {
  static const UIDNA* instance = [] {
    UErrorCode status = U_ZERO_ERROR;
    return uidna_openUTS46(UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE | UIDNA_CHECK_CONTEXTJ,
                           &status);
  }();
  return instance;
}

enum class Direction { to_ascii, to_unicode };

std::expected<std::string, std::string> run_icu(std::string_view input, Direction direction) {
  const UIDNA* idna = uts46();
  if (!idna) return std::unexpected("IDNA unavailable");
  std::string out(input.size() * 4 + 64, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    const auto call = direction == Direction::to_ascii ? uidna_nameToASCII_UTF8 : uidna_nameToUnicodeUTF8;
    const int32_t length = call(idna, input.data(), static_cast<int32_t>(input.size()), out.data(),
                                static_cast<int32_t>(out.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.resize(static_cast<size_t>(length));
      continue;
    }
    if (U_FAILURE(status) || (info.errors & ~kIgnoredErrors) != 0) return kInvalid;
    out.resize(static_cast<size_t>(length));
    return out;
  }
  return kInvalid;
}

bool is_ascii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool starts_with_xn(std::string_view label) {
  return label.size() >= 4 && ascii_lower(label[0]) == 'x' && ascii_lower(label[1]) == 'n' &&
         label[2] == '-' && label[3] == '-';
}

std::vector<std::string_view> split_labels(std::string_view s) {
  std::vector<std::string_view> labels;
  for (size_t start = 0;;) {
    const size_t dot = s.find('.', start);
    labels.push_back(s.substr(start, dot == s.npos ? s.npos : dot - start));
    if (dot == s.npos) return labels;
    start = dot + 1;
  }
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

  auto ascii = run_icu(domain, Direction::to_ascii);
  if (!ascii) return ascii;
  const auto unicode = run_icu(*ascii, Direction::to_unicode);
  if (!unicode) return kInvalid;
  const auto ascii_labels = split_labels(*ascii);
  const auto unicode_labels = split_labels(*unicode);
  if (ascii_labels.size() != unicode_labels.size()) return kInvalid;
  for (size_t i = 0; i < ascii_labels.size(); ++i) {
    if (starts_with_xn(ascii_labels[i]) && is_ascii(unicode_labels[i])) return kInvalid;
    const std::u32string label = utf8_decode(unicode_labels[i]);
    if (has_rtl(label) && !satisfies_bidi_rule(label)) return kInvalid;
  }
  return ascii;
}

}  // namespace zuvo::url::detail
