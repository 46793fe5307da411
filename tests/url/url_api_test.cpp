// What the conformance data does not cover: origins as tuples, origin_of, error texts.
#include <gtest/gtest.h>

#include "url/url.hpp"

namespace {

TEST(UrlApi, OriginTuple) {
  const auto url = zuvo::url::parse("HTTPS://Example.COM:8443/a?b#c");
  ASSERT_TRUE(url);
  const zuvo::url::Origin origin = url->origin_tuple();
  EXPECT_FALSE(origin.opaque);
  EXPECT_EQ(origin.scheme, "https");
  EXPECT_EQ(origin.host, "example.com");
  EXPECT_EQ(origin.port, 8443);
  EXPECT_TRUE(origin.same_as(zuvo::url::parse("https://example.com:8443/other")->origin_tuple()));
  EXPECT_FALSE(origin.same_as(zuvo::url::parse("https://example.com/")->origin_tuple()));
  const auto opaque = zuvo::url::parse("data:text/plain,hi")->origin_tuple();
  EXPECT_TRUE(opaque.opaque);
  EXPECT_FALSE(opaque.same_as(opaque));
}

TEST(UrlApi, OriginOf) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://127.0.0.1:3000/app", "http://127.0.0.1:3000"},
      {"https://app.zuvo.example:443/", "https://app.zuvo.example"},
      {"file:///etc/hosts", "null"},
      {"blob:https://a.example/uuid", "https://a.example"},
      {"about:blank", "null"},
  };
  for (const auto& [input, origin] : cases) {
    const auto got = zuvo::url::origin_of(input);
    ASSERT_TRUE(got) << input;
    EXPECT_EQ(*got, origin) << input;
  }
}

TEST(UrlApi, FailureTexts) {
  const std::pair<const char*, const char*> cases[] = {
      {"no-scheme", "invalid URL: missing scheme"},
      {"http://", "invalid URL: missing host"},
      {"http://a:99999/", "invalid URL: port out of range"},
      {"http://a:x/", "invalid URL: invalid port"},
      {"http://[1::2::3]/", "invalid URL: invalid IPv6 address"},
      {"http://1.2.3.999/", "invalid URL: invalid IPv4 address"},
      {"http://a<b/", "invalid URL: forbidden character in host"},
      {"http://xn--a/", "invalid URL: invalid domain name"},
  };
  for (const auto& [input, error] : cases) {
    const auto got = zuvo::url::parse(input);
    ASSERT_FALSE(got) << input;
    EXPECT_EQ(got.error(), error) << input;
  }
}

TEST(UrlApi, InvalidUtf8IsReplaced) {
  const auto url = zuvo::url::parse("http://a/\xff?\xc3");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->href(), "http://a/%EF%BF%BD?%EF%BF%BD");
}

}  // namespace
