// Runs the web-platform-tests URL data (tests/fixtures/url) entry by entry.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "url/url.hpp"

namespace {

using nlohmann::json;

// The data holds a few lone surrogates (\uD800 escapes), which a JavaScript harness turns
// into U+FFFD before the URL parser sees them; nlohmann_json rejects them, so they are
// rewritten to \uFFFD first.
std::string replace_lone_surrogates(std::string text) {
  const auto escape_at = [&](size_t i) -> int {
    if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return -1;
    return static_cast<int>(std::stoul(text.substr(i + 2, 4), nullptr, 16));
  };
  for (size_t i = 0; i + 6 <= text.size(); ++i) {
    if (text[i] != '\\') continue;
    if (text[i + 1] != 'u') {
      ++i;  // skip the escaped character, which may itself be a backslash
      continue;
    }
    const int unit = escape_at(i);
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (high) {
      const int next = escape_at(i + 6);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        i += 11;
        continue;
      }
    }
    if (high || low) text.replace(i + 2, 4, "FFFD");
    i += 5;
  }
  return text;
}

json load(const char* name) {
  std::ifstream in(std::string(ZUVO_URL_FIXTURES) + "/" + name);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return json::parse(replace_lone_surrogates(text));
}

std::string describe(const json& entry) {
  std::string out = "input " + entry["input"].dump();
  if (entry.contains("base") && !entry["base"].is_null()) out += " base " + entry["base"].dump();
  return out;
}

// Every accessor the entry names must match.
void expect_accessors(const zuvo::url::Url& url, const json& entry) {
  const std::pair<const char*, std::string> actual[] = {
      {"href", url.href()},         {"origin", url.origin()},     {"protocol", url.protocol()},
      {"username", url.username()}, {"password", url.password()}, {"host", url.host()},
      {"hostname", url.hostname()}, {"port", url.port()},         {"pathname", url.pathname()},
      {"search", url.search()},     {"hash", url.hash()},
  };
  for (const auto& [key, value] : actual)
    if (entry.contains(key)) {
      EXPECT_EQ(value, entry[key].get<std::string>()) << key << " of " << describe(entry);
    }
}

TEST(UrlConformance, UrlTestData) {
  int checked = 0;
  for (const json& entry : load("urltestdata.json")) {
    if (entry.is_string()) continue;  // a comment line
    ++checked;
    std::optional<zuvo::url::Url> base;
    if (entry.contains("base") && !entry["base"].is_null()) {
      auto parsed = zuvo::url::parse(entry["base"].get<std::string>());
      ASSERT_TRUE(parsed) << "base of " << describe(entry) << ": " << parsed.error();
      base = std::move(*parsed);
    }
    const auto url = zuvo::url::parse(entry["input"].get<std::string>(), base ? &*base : nullptr);
    if (entry.value("failure", false)) {
      EXPECT_FALSE(url) << describe(entry) << " parsed as " << url->href();
      continue;
    }
    if (!url) {
      ADD_FAILURE() << describe(entry) << ": " << url.error();
      continue;
    }
    expect_accessors(*url, entry);
    // Serialising and parsing again gives the same URL.
    const auto again = zuvo::url::parse(url->href());
    ASSERT_TRUE(again) << url->href();
    EXPECT_EQ(again->href(), url->href());
  }
  EXPECT_GT(checked, 500);
}

// Domain to ASCII through the host parser, both as a host and as a hostname with a path.
TEST(UrlConformance, ToAscii) {
  int checked = 0;
  for (const json& entry : load("toascii.json")) {
    if (entry.is_string()) continue;
    ++checked;
    const std::string input = entry["input"].get<std::string>();
    for (const std::string& text : {"https://" + input + "/x", "https://" + input + ":1/x"}) {
      const auto url = zuvo::url::parse(text);
      if (entry["output"].is_null()) {
        EXPECT_FALSE(url) << text << " parsed as " << url->href();
        continue;
      }
      if (!url) {
        ADD_FAILURE() << text << ": " << url.error();
        continue;
      }
      EXPECT_EQ(url->hostname(), entry["output"].get<std::string>()) << text;
      EXPECT_EQ(url->pathname(), "/x") << text;
    }
  }
  EXPECT_GT(checked, 40);
}

}  // namespace
