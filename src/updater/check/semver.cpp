/*
 * Turns version text into a SemVer, back into text, and ranks two of them. parse_semver drives one
 * Reader from left to right: three numbers with dots between them, then an optional pre-release,
 * then optional build metadata, and the first failure ends the parse with its text. The
 * identifiers stay text, so compare works out on each call whether one counts as a number. It
 * looks at the numbers first, then the pre-release, then the build metadata.
 */
#include "updater/check/semver.hpp"

#include <algorithm>
#include <limits>

namespace zuvo::updater {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}
// True for an empty string too, but parsed identifiers are never empty.
bool all_digits(std::string_view s) { return std::ranges::all_of(s, is_digit); }

// Shows a printable ASCII character in quotes and any other byte in hex, so a newline reads "byte
// 0x0a". The unsigned cast matters: a negative char would index outside kHex.
std::string describe(char c) {
  if (c >= 0x20 && c <= 0x7e) return std::string("'") + c + "'";
  static constexpr char kHex[] = "0123456789abcdef";
  const auto byte = static_cast<unsigned char>(c);
  return std::string("byte 0x") + kHex[byte >> 4] + kHex[byte & 0xf];
}

// A cursor over text it does not own, so the viewed text must outlive it. pos_ never passes the
// end as long as callers test at_end() before peek() or skip().
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  Result<std::uint64_t> number(std::string_view what) {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
    const std::string_view digits = text_.substr(start, pos_ - start);
    if (digits.empty()) {
      if (pos_ == text_.size()) return fail("unexpected end of input while parsing " + std::string(what));
      return fail("unexpected character " + describe(text_[pos_]) + " while parsing " + std::string(what));
    }
    // A lone "0" is fine, "01" is not.
    if (digits.size() > 1 && digits[0] == '0') return fail("invalid leading zero in " + std::string(what));
    std::uint64_t value = 0;
    for (const char c : digits) {
      const auto digit = static_cast<std::uint64_t>(c - '0');
      // Tested before multiplying, since unsigned overflow would wrap silently. With value
      // 1844674407370955161, a next digit of 5 still fits (the maximum ends in 5), while 6 lowers
      // the limit to 1844674407370955160 and fails.
      if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
        return fail("value of " + std::string(what) + " exceeds the largest 64-bit number");
      value = value * 10 + digit;
    }
    return value;
  }

  Status dot(std::string_view after) {
    if (pos_ == text_.size()) return fail("unexpected end of input after " + std::string(after) + ", expected '.'");
    if (text_[pos_] != '.')
      return fail("unexpected character " + describe(text_[pos_]) + " after " + std::string(after) + ", expected '.'");
    ++pos_;
    return {};
  }

  // Dot-separated identifiers up to the next '+' or the end.
  Result<std::vector<std::string>> identifiers(std::string_view what, bool numeric_without_leading_zero) {
    std::vector<std::string> out;
    while (true) {
      const std::size_t start = pos_;
      while (pos_ < text_.size() && is_identifier_char(text_[pos_])) ++pos_;
      const std::string_view id = text_.substr(start, pos_ - start);
      // Reached for "1.2.3-", "1.2.3-a..b" and, because the loop continues after a dot,
      // "1.2.3-a.".
      if (id.empty()) {
        if (pos_ < text_.size() && text_[pos_] != '.' && text_[pos_] != '+')
          return fail("unexpected character " + describe(text_[pos_]) + " in " + std::string(what));
        return fail("empty identifier segment in " + std::string(what));
      }
      // Rejects "01" but accepts "0" and "01a", which is not purely numeric.
      if (numeric_without_leading_zero && id.size() > 1 && id[0] == '0' && all_digits(id))
        return fail("invalid leading zero in " + std::string(what) + " identifier");
      out.emplace_back(id);
      if (pos_ < text_.size() && text_[pos_] == '.') {
        ++pos_;
        continue;
      }
      // Any other character also ends the list: "1.2.3-a_b" yields "a" here, and parse_semver then
      // rejects the '_'.
      return out;
    }
  }

  bool at_end() const { return pos_ == text_.size(); }
  char peek() const { return text_[pos_]; }
  void skip() { ++pos_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// Numeric identifiers rank by value below alphanumeric ones, which rank in ASCII order. Build
// metadata may carry leading zeros, so equal values fall back to the text to keep the order total.
std::strong_ordering compare_identifier(std::string_view a, std::string_view b) {
  const bool a_num = all_digits(a);
  const bool b_num = all_digits(b);
  if (a_num && b_num) {
    // Zero in any spelling becomes empty, so "0" and "000" have equal value.
    const auto strip = [](std::string_view s) {
      const auto first = s.find_first_not_of('0');
      return first == std::string_view::npos ? std::string_view{} : s.substr(first);
    };
    const std::string_view va = strip(a);
    const std::string_view vb = strip(b);
    // Identifiers have no length limit, so they are compared without converting to an integer:
    // with zeros stripped, more digits means a larger number, as "10" against "9".
    if (const auto by_length = va.size() <=> vb.size(); by_length != 0) return by_length;
    if (const auto by_value = va.compare(vb) <=> 0; by_value != 0) return by_value;
    // Here "01" ranks below "1".
    return a.compare(b) <=> 0;
  }
  if (a_num != b_num) return a_num ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

std::strong_ordering compare_identifiers(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (const auto c = compare_identifier(a[i], b[i]); c != 0) return c;
  // When one list is a prefix of the other, the shorter ranks lower: "alpha" before "alpha.1".
  return a.size() <=> b.size();
}

std::string join(const std::vector<std::string>& ids) {
  std::string out;
  for (const auto& id : ids) {
    if (!out.empty()) out += '.';
    out += id;
  }
  return out;
}

}  // namespace

std::string SemVer::to_string() const {
  std::string out = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre_release.empty()) out += "-" + join(pre_release);
  if (!build.empty()) out += "+" + join(build);
  return out;
}

Result<SemVer> parse_semver(std::string_view text) {
  if (text.empty()) return fail("empty string, expected a semantic version such as 1.2.3");
  Reader in(text);
  SemVer v;
  auto major = in.number("major version number");
  if (!major) return fail(major.error());
  v.major = *major;
  if (auto s = in.dot("major version number"); !s) return fail(s.error());
  auto minor = in.number("minor version number");
  if (!minor) return fail(minor.error());
  v.minor = *minor;
  if (auto s = in.dot("minor version number"); !s) return fail(s.error());
  auto patch = in.number("patch version number");
  if (!patch) return fail(patch.error());
  v.patch = *patch;
  if (!in.at_end() && in.peek() == '-') {
    in.skip();
    auto pre = in.identifiers("pre-release", true);
    if (!pre) return fail(pre.error());
    v.pre_release = std::move(*pre);
  }
  // Tested after the pre-release because a '-' beyond the '+' belongs to the build metadata:
  // "1.2.3+a-b" has no pre-release.
  if (!in.at_end() && in.peek() == '+') {
    in.skip();
    auto build = in.identifiers("build metadata", false);
    if (!build) return fail(build.error());
    v.build = std::move(*build);
  }
  if (!in.at_end())
    return fail("unexpected character " + describe(in.peek()) + " after " +
                (!v.build.empty() ? "build metadata" : !v.pre_release.empty() ? "pre-release" : "patch version number"));
  return v;
}

std::strong_ordering compare(const SemVer& a, const SemVer& b) {
  if (const auto c = a.major <=> b.major; c != 0) return c;
  if (const auto c = a.minor <=> b.minor; c != 0) return c;
  if (const auto c = a.patch <=> b.patch; c != 0) return c;
  // A pre-release ranks below the release itself.
  if (a.pre_release.empty() != b.pre_release.empty())
    return a.pre_release.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  // Both lists are empty or both are filled by now.
  if (const auto c = compare_identifiers(a.pre_release, b.pre_release); c != 0) return c;
  return compare_identifiers(a.build, b.build);
}

}  // namespace zuvo::updater
