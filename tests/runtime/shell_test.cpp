// What the shell plug-in opens: the configured `open` pattern decided without a regex engine, with
// the regex's own meaning, on addresses of any length.
#include <gtest/gtest.h>

#include <regex>

#include "runtime/plugins/shell.hpp"
#include "support/app_fixture.hpp"

namespace zuvo::testing {
namespace {

using runtime::OpenPattern;

// The pattern as configured for the application.
std::string configured_pattern() {
  auto context = runtime::build_context(app::embedded_context());
  return context ? context->config.plugin_settings("shell").value("open", std::string()) : std::string();
}

TEST(OpenPattern, MeansWhatTheRegexMeans) {
  const std::string pattern = configured_pattern();
  ASSERT_EQ(pattern, R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)|(zuvo://.*)).*)");
  auto parsed = OpenPattern::parse(pattern);
  ASSERT_TRUE(parsed) << parsed.error();
  const std::regex regex(pattern, std::regex::ECMAScript);
  struct Case {
    std::string address;
    bool opens;
    bool as_libstdcxx = true;  // false: libstdc++'s `.` reads bytes and lets U+2028/U+2029 through
  };
  const Case cases[] = {
      {"ftp://files.example", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:a", true},
      {"mailto:team@zuvo.example?subject=Hi there", true},
      {"mailto:", false},
      {"mailto:.a", false},  // a word character must follow the colon
      {"tel:1", true},
      {"tel:+4930", false},
      {"https://x", true},
      {"http://x", true},
      {"https://_", true},
      {"https://", false},
      {"https:///x", false},
      {"httpss://x", false},
      {"https://\xc3\xa9t\xc3\xa9.example", false},  // ECMAScript's \w is ASCII only
      {"HTTPS://x", false},                          // letter case counts, as in the regex
      {"Mailto:a", false},
      {" https://x", false},
      {"zuvo://", true},
      {"zuvo://auth/callback?code=1#x", true},
      {"zuvo:/x", false},
      {std::string("https://x\0y", 11), true},  // NUL is no line terminator
      // `.` matches no line terminator, so none may follow anywhere.
      {"https://x\n", false},
      {"mailto:a\r\nBcc: b", false},
      {"zuvo://a\nb", false},
      {"zuvo://a\xe2\x80\xa8" "b", false, false},
      {"https://x\xe2\x80\xa9", false, false},
      {"zuvo://a\xe2\x80\xaa", true},  // the next character along is no terminator
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parsed->matches(c.address), c.opens) << c.address;
    if (c.as_libstdcxx) {
      EXPECT_EQ(std::regex_match(c.address, regex), c.opens) << c.address;
    }
  }
}

TEST(OpenPattern, ReadsItsFamilyAndRefusesTheRest) {
  struct Case {
    const char* pattern;
    const char* matching;
    const char* not_matching;
  } readable[] = {
      {R"(^((mailto:\w+)).*)", "mailto:x", "tel:1"},
      {R"(^((a?a\w+)).*)", "ab", "a"},  // an optional literal that has to be passed by
      {R"(^((x\.y\/.*)|(colou?r:\w+)).*)", "color:1", "x_y/"},
      {R"(^((.*)).*)", "anything at all", "two\nlines"},
  };
  for (const auto& c : readable) {
    auto parsed = OpenPattern::parse(c.pattern);
    ASSERT_TRUE(parsed) << parsed.error();
    EXPECT_TRUE(parsed->matches(c.matching)) << c.pattern;
    EXPECT_FALSE(parsed->matches(c.not_matching)) << c.pattern;
  }
  for (const char* unreadable :
       {"", "https?://.*", R"(^((a\d+)).*)", R"(^(([a-z]\w+)).*)", R"(^((a\w+))$)", R"(^((a\w+)|b).*)",
        R"(^((a\w*)).*)", R"(^((a+\w+)).*)", R"(^((a\w+)).*x)"})
    EXPECT_FALSE(OpenPattern::parse(unreadable)) << unreadable;
  EXPECT_EQ(OpenPattern::parse(R"(^((a\d+)).*)").error(),
            R"(`open` pattern ^((a\d+)).* is not one the shell plug-in can match: )"
            R"(expected a literal character, `\w+)` or `.*)` at character 4)");
}

TEST(ShellPlugin, APatternItCannotMatchStopsTheStart) {
  runtime::HeadlessBackend backend;
  auto context = runtime::build_context(app::embedded_context());
  ASSERT_TRUE(context);
  context->config.plugins["shell"]["open"] = "^https?://[a-z]+";
  auto built = app::make_builder().build(std::move(*context), backend);
  ASSERT_FALSE(built);
  EXPECT_NE(built.error().find("shell plug-in failed to initialise: `open` pattern ^https?://[a-z]+ is not one"),
            std::string::npos)
      << built.error();
}

class ShellOpenTest : public AppFixture {};

// A few hundred thousand characters used to overflow the regex matcher's stack and end the app.
TEST_F(ShellOpenTest, AddressesOfAnyLengthAreAnsweredAndTheLongestAreRefused) {
  const std::size_t limit = runtime::kMaxOpenAddressBytes;
  const std::string longest = "zuvo://" + std::string(limit - 7, 'a');
  auto opened = backend.call("plugin:shell|open", {{"path", longest}});
  ASSERT_TRUE(opened && *opened) << (opened ? opened->error() : "no answer");
  EXPECT_EQ(backend.opened_externally, std::vector<std::string>{longest});

  backend.opened_externally.clear();
  for (const std::string& address : {"https://x" + std::string(300'000, 'a'), longest + "a"}) {
    auto refused = backend.call("plugin:shell|open", {{"path", address}});
    ASSERT_TRUE(refused.has_value());
    ASSERT_FALSE(*refused);
    EXPECT_EQ(refused->error(), "Not allowed to open an address of " + std::to_string(address.size()) +
                                    " bytes: at most 65536 bytes are opened");
  }
  // Just under the bound, refused by the pattern after one pass (the regex recursed here too).
  const std::string refused_by_pattern = "https://-" + std::string(limit - 9, 'a');
  EXPECT_EQ(backend.call("plugin:shell|open", {{"path", refused_by_pattern}})->error(),
            "Not allowed to open path " + refused_by_pattern);
  EXPECT_TRUE(backend.opened_externally.empty());
}

}  // namespace
}  // namespace zuvo::testing
