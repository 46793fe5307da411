#include "codec/base64.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zuvo::codec {
namespace {

std::string as_text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

struct Valid {
  std::string_view encoded;
  std::string_view decoded;
};

TEST(Base64Decode, AcceptsCanonicalText) {
  const Valid cases[] = {
      {"", ""},
      {"Zg==", "f"},
      {"Zm8=", "fo"},
      {"Zm9v", "foo"},
      {"Zm9vYg==", "foob"},
      {"Zm9vYmE=", "fooba"},
      {"Zm9vYmFy", "foobar"},
      {"+/+/", "\xfb\xff\xbf"},
      {"AAAA", std::string_view("\0\0\0", 3)},
  };
  for (const auto& c : cases) {
    auto decoded = base64_decode(c.encoded);
    ASSERT_TRUE(decoded) << c.encoded << ": " << decoded.error();
    EXPECT_EQ(as_text(*decoded), c.decoded) << c.encoded;
  }
}

struct Invalid {
  std::string_view input;
  std::string_view message;
};

// Where text has several faults, the row says which one is reported.
TEST(Base64Decode, RefusesWithTheDecodersTexts) {
  const Invalid cases[] = {
      // A symbol outside the alphabet, named by byte value and offset.
      {"data:image/png;base64,iVBORw0KGgo=", "Invalid symbol 58, offset 4."},
      {"Zm9v\nYmFy", "Invalid symbol 10, offset 4."},
      {" Zm9v", "Invalid symbol 32, offset 0."},
      {"Zm-v", "Invalid symbol 45, offset 2."},
      {"Zm9_", "Invalid symbol 95, offset 3."},
      {"Zm\xc3\xa9", "Invalid symbol 195, offset 2."},
      // A bad symbol wins over a bad length...
      {"Z:9vY", "Invalid symbol 58, offset 1."},
      {"Zm9v:mFy", "Invalid symbol 58, offset 4."},
      // ...and a bad last byte of a 4n+1 text wins over an earlier bad symbol.
      {"Z:9v\n", "Invalid symbol 10, offset 4."},
      {"Zm9vYmFy\n", "Invalid symbol 10, offset 8."},
      // A length that leaves one symbol in the last quad.
      {"Z", "Invalid input length: 1"},
      {"Zm9vY", "Invalid input length: 5"},
      {"Zm9vYmFyZ", "Invalid input length: 9"},
      // "=" anywhere but the end of the last quad is a symbol out of place.
      {"=", "Invalid symbol 61, offset 0."},
      {"Zg==Zm9v", "Invalid symbol 61, offset 2."},
      {"Zm=v", "Invalid symbol 61, offset 2."},
      {"Zm=:", "Invalid symbol 61, offset 2."},
      {"Z===", "Invalid symbol 61, offset 1."},
      {"====", "Invalid symbol 61, offset 0."},
      // Too much padding spills into a quad of its own.
      {"Zg===", "Invalid symbol 61, offset 2."},
      {"Zm9v=", "Invalid symbol 61, offset 4."},
      {"Zm9v====", "Invalid symbol 61, offset 4."},
      {"Zm9vZg=", "Invalid padding"},
      {"Zm9vZ=", "Invalid symbol 61, offset 5."},
      // Missing or short padding on a text whose length is otherwise fine.
      {"Zg", "Invalid padding"},
      {"Zm8", "Invalid padding"},
      {"Zg=", "Invalid padding"},
      {"Zm9vYmE", "Invalid padding"},
      // Padding is checked before the last symbol's unused bits.
      {"Zh", "Invalid padding"},
      // Unused low bits set in the last symbol.
      {"Zh==", "Invalid last symbol 104, offset 1."},
      {"Zm9=", "Invalid last symbol 57, offset 2."},
      {"Zm9vZm9=", "Invalid last symbol 57, offset 6."},
  };
  for (const auto& c : cases) {
    auto decoded = base64_decode(c.input);
    ASSERT_FALSE(decoded) << c.input;
    EXPECT_EQ(decoded.error(), c.message) << c.input;
  }
}

TEST(Base64, EveryByteLengthRoundTrips) {
  std::vector<std::uint8_t> bytes;
  for (int length = 0; length <= 300; ++length) {
    auto encoded = base64_encode(bytes);
    EXPECT_EQ(encoded.size() % 4, 0u);
    auto decoded = base64_decode(encoded);
    ASSERT_TRUE(decoded) << length << ": " << decoded.error();
    EXPECT_EQ(*decoded, bytes);
    bytes.push_back(static_cast<std::uint8_t>(length * 151 + 7));
  }
}

TEST(Base64Encode, PadsToCanonicalForm) {
  EXPECT_EQ(base64_encode(std::string_view("")), "");
  EXPECT_EQ(base64_encode(std::string_view("f")), "Zg==");
  EXPECT_EQ(base64_encode(std::string_view("fo")), "Zm8=");
  EXPECT_EQ(base64_encode(std::string_view("foobar")), "Zm9vYmFy");
  EXPECT_EQ(base64_encode(std::string_view("\xfb\xff\xbf")), "+/+/");
}

}  // namespace
}  // namespace zuvo::codec
