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
  // The path plays no part in the comparison, but the port does: 8443 differs from the 443 that
  // https implies when none is written.
  EXPECT_TRUE(origin.same_as(zuvo::url::parse("https://example.com:8443/other")->origin_tuple()));
  EXPECT_FALSE(origin.same_as(zuvo::url::parse("https://example.com/")->origin_tuple()));
  const auto opaque = zuvo::url::parse("data:text/plain,hi")->origin_tuple();
  EXPECT_TRUE(opaque.opaque);
  // An opaque origin equals nothing, not even itself, so same_as cannot start with an identity
  // shortcut.
  EXPECT_FALSE(opaque.same_as(opaque));
}

TEST(UrlApi, OriginOf) {
  // A scheme's default port is dropped (443 under https) while 3000 stays, a blob address takes
  // the origin of the address inside it, and opaque origins come out as the text null.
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
  // The texts are compared whole, so rewording one breaks this test. 99999 exceeds the highest
  // port, 65535; 999 exceeds 255, the limit for the last of four IPv4 parts; [1::2::3] has two ::
  // runs where one is allowed.
  const std::pair<const char*, const char*> cases[] = {
      {"no-scheme", "invalid URL: missing scheme"},
      {"http://", "invalid URL: missing host"},
      {"http://a:99999/", "invalid URL: port out of range"},
      {"http://a:x/", "invalid URL: invalid port"},
      {"http://[1::2::3]/", "invalid URL: invalid IPv6 address"},
      {"http://1.2.3.999/", "invalid URL: invalid IPv4 address"},
      {"http://a<b/", "invalid URL: forbidden character in host"},
      {"http://\xC3\xBC.xn--a/", "invalid URL: invalid domain name"},
  };
  for (const auto& [input, error] : cases) {
    const auto got = zuvo::url::parse(input);
    ASSERT_FALSE(got) << input;
    EXPECT_EQ(got.error(), error) << input;
  }
}

TEST(UrlApi, InvalidUtf8IsReplaced) {
  // Neither byte forms a complete UTF-8 sequence, so each becomes U+FFFD, whose bytes EF BF BD are
  // then percent-encoded.
  const auto url = zuvo::url::parse("http://a/\xff?\xc3");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->href(), "http://a/%EF%BF%BD?%EF%BF%BD");
}

// Where the URL Standard moved after the conformance data was taken (see
// tests/fixtures/url/SOURCE.md), and what the data has no entry for.
TEST(UrlApi, CurrentStandard) {
  // In an opaque path only the last space before ? or # is encoded, so two spaces give one space
  // and %20. Tabs are removed before that, and trailing spaces of the whole input are trimmed. The
  // ^ is encoded in paths but not in queries or fragments.
  const std::pair<const char*, const char*> cases[] = {
      {"a:b  ?x", "a:b %20?x"},
      {"a:b  #x", "a:b %20#x"},
      {"a:b ?x#y", "a:b%20?x#y"},
      {"a:b \t?x", "a:b%20?x"},
      {"a: b c ", "a: b c"},
      {"a:b?x #y", "a:b?x%20#y"},
      {"http://h/^?^#^", "http://h/%5E?^#^"},
      {"foo://h/a^b", "foo://h/a%5Eb"},
      {"http://a.b.c.xn--pokxncvks", "http://a.b.c.xn--pokxncvks/"},
      {"http://XN--A.example/", "http://xn--a.example/"},
      {"http://%78n--a/", "http://xn--a/"},
  };
  for (const auto& [input, href] : cases) {
    const auto url = zuvo::url::parse(input);
    ASSERT_TRUE(url) << input << ": " << url.error();
    EXPECT_EQ(url->href(), href) << input;
    const auto again = zuvo::url::parse(url->href());
    ASSERT_TRUE(again) << href;
    EXPECT_EQ(*again, *url) << href;
  }
}

}  // namespace
