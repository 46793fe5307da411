/*
 * Two case tables pin down form parsing and serialising; the second also feeds each serialised
 * text back through the parser, so the two directions must agree.
 */
#include <gtest/gtest.h>

#include "url/form_urlencoded.hpp"

namespace {

using zuvo::url::FormPairs;

TEST(FormUrlencoded, Parse) {
  // Only the first = splits a pair, so a=b=c gives a and b=c; empty segments vanish, and broken
  // escapes such as %zz stay literal.
  const std::pair<const char*, FormPairs> cases[] = {
      {"", {}},
      {"a=b", {{"a", "b"}}},
      {"a=b&c=d", {{"a", "b"}, {"c", "d"}}},
      {"&&a=b&&", {{"a", "b"}}},
      {"a", {{"a", ""}}},
      {"=b", {{"", "b"}}},
      {"=", {{"", ""}}},
      {"a=b=c", {{"a", "b=c"}}},
      {"a+b=c+d", {{"a b", "c d"}}},
      {"%61%2B=%20%zz%", {{"a+", " %zz%"}}},
      {"a=%e2%82%ac", {{"a", "\u20ac"}}},
      {"a=%ff", {{"a", "\uFFFD"}}},
      {"a=\xc3", {{"a", "\uFFFD"}}},
      {"a=1&a=2", {{"a", "1"}, {"a", "2"}}},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(zuvo::url::parse_form_urlencoded(input), expected) << input;
}

TEST(FormUrlencoded, Serialize) {
  // A pair with empty name and value still writes its =, since an empty segment would be dropped
  // on parsing.
  const std::pair<FormPairs, const char*> cases[] = {
      {{}, ""},
      {{{"a", "b"}}, "a=b"},
      {{{"a b", "c+d"}, {"", ""}}, "a+b=c%2Bd&="},
      {{{"*-._~!'()", "AZaz09"}}, "*-._%7E%21%27%28%29=AZaz09"},
      {{{"&=%#/?", "\u20ac"}}, "%26%3D%25%23%2F%3F=%E2%82%AC"},
  };
  for (const auto& [pairs, expected] : cases) {
    const std::string text = zuvo::url::serialize_form_urlencoded(pairs);
    EXPECT_EQ(text, expected);
    EXPECT_EQ(zuvo::url::parse_form_urlencoded(text), pairs) << text;  // round trip
  }
}

}  // namespace
