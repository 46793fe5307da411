/*
 * Checks parsing, ordering and printing of versions through their text forms. Ordering and
 * printing go through a helper that parses a text expected to be valid, while the failure table
 * calls parse_semver itself to read its error. The ordering is total over build metadata too, so
 * two versions that differ only there are neither equal nor unordered.
 */
#include <gtest/gtest.h>

#include "updater/check/semver.hpp"

namespace zuvo::updater {
namespace {

// EXPECT is used because ASSERT returns without a value and cannot stand in a function that
// returns one. A bad text is therefore recorded as a failure and the test goes on with a default
// SemVer.
SemVer v(std::string_view text) {
  auto parsed = parse_semver(text);
  EXPECT_TRUE(parsed) << text << ": " << parsed.error();
  return parsed.value_or(SemVer{});
}

// Each row: lower < higher, strictly.
TEST(SemVer, PrecedenceIsStrictAndOrdered) {
  // Numeric identifiers compare by value at any length: the pair too long for 64 bits would come
  // out reversed if compared as text, since "1" sorts before "9". Build metadata counts only after
  // the pre-release, so 1.4.0-rc.1+zzz stays below 1.4.0, and 01 ranks just under 1 although their
  // values match.
  const std::pair<std::string_view, std::string_view> rows[] = {
      {"1.3.9", "1.4.0"},
      {"1.4.0", "1.5.0-beta.1"},
      {"1.5.0-beta.1", "1.5.0"},
      {"1.9.0", "1.10.0"},
      {"1.0.0", "2.0.0"},
      {"2.0.9", "2.1.0"},
      {"18446744073709551614.0.0", "18446744073709551615.0.0"},
      // Semantic Versioning's own pre-release example chain.
      {"1.0.0-alpha", "1.0.0-alpha.1"},
      {"1.0.0-alpha.1", "1.0.0-alpha.beta"},
      {"1.0.0-alpha.beta", "1.0.0-beta"},
      {"1.0.0-beta", "1.0.0-beta.2"},
      {"1.0.0-beta.2", "1.0.0-beta.11"},
      {"1.0.0-beta.11", "1.0.0-rc.1"},
      {"1.0.0-rc.1", "1.0.0"},
      {"1.0.0-99999999999999999999999", "1.0.0-100000000000000000000000"},
      {"1.0.0-A", "1.0.0-a"},
      // Build metadata ranks last: none lowest, then identifier by identifier.
      {"1.4.0", "1.4.0+7"},
      {"1.4.0+7", "1.4.0+8"},
      {"1.4.0+9", "1.4.0+10"},
      {"1.4.0+10", "1.4.0+a"},
      {"1.4.0+build", "1.4.0+build.1"},
      {"1.4.0+01", "1.4.0+1"},
      {"1.4.0-rc.1+zzz", "1.4.0"},
  };
  for (const auto& [lower, higher] : rows) {
    // All three checks are needed: a comparison that answered true both ways, or an equality that
    // skipped build metadata, would pass the first alone.
    EXPECT_TRUE(v(lower) < v(higher)) << lower << " < " << higher;
    EXPECT_FALSE(v(higher) < v(lower)) << higher << " < " << lower;
    EXPECT_FALSE(v(lower) == v(higher)) << lower << " == " << higher;
  }
  // Each side is parsed separately, so equality has to come from the contents.
  for (const auto text : {"1.4.0", "1.5.0-beta.1", "1.4.0+7", "0.0.0-0.a-b+x.0-1"}) EXPECT_TRUE(v(text) == v(text));
}

// The zeros in build identifier 001 must survive printing, so it cannot be stored as a bare
// number.
TEST(SemVer, SerialisesAsParsed) {
  for (const auto text : {"0.0.0", "1.4.0", "1.5.0-beta.1", "1.4.0+7", "10.20.30-rc.1.x-y+build.5.001"})
    EXPECT_EQ(v(text).to_string(), text);
}

// 18446744073709551616 is one above the largest 64-bit value, which the ordering table accepts.
// Leading zeros are refused in pre-release numbers but not in build metadata, and an unprintable
// character is shown as its byte value.
TEST(SemVer, ParseFailuresSayWhatIsWrong) {
  const std::pair<std::string_view, std::string_view> rows[] = {
      {"", "empty string, expected a semantic version such as 1.2.3"},
      {"1", "unexpected end of input after major version number, expected '.'"},
      {"1.2", "unexpected end of input after minor version number, expected '.'"},
      {"1.2.", "unexpected end of input while parsing patch version number"},
      {"v1.2.3", "unexpected character 'v' while parsing major version number"},
      {"1,2.3", "unexpected character ',' after major version number, expected '.'"},
      {"01.2.3", "invalid leading zero in major version number"},
      {"1.02.3", "invalid leading zero in minor version number"},
      {"1.2.03", "invalid leading zero in patch version number"},
      {"18446744073709551616.0.0", "value of major version number exceeds the largest 64-bit number"},
      {"1.2.3-", "empty identifier segment in pre-release"},
      {"1.2.3-a..b", "empty identifier segment in pre-release"},
      {"1.2.3-01", "invalid leading zero in pre-release identifier"},
      {"1.2.3-a_b", "unexpected character '_' after pre-release"},
      {"1.2.3-$", "unexpected character '$' in pre-release"},
      {"1.2.3+", "empty identifier segment in build metadata"},
      {"1.2.3+a+b", "unexpected character '+' after build metadata"},
      {"1.2.3 ", "unexpected character ' ' after patch version number"},
      {"1.2.3\n", "unexpected character byte 0x0a after patch version number"},
      {"1.2.3.4", "unexpected character '.' after patch version number"},
  };
  for (const auto& [text, message] : rows) {
    const auto parsed = parse_semver(text);
    ASSERT_FALSE(parsed) << text;
    EXPECT_EQ(parsed.error(), message) << text;
  }
}

}  // namespace
}  // namespace zuvo::updater
