/*
 * Table tests for two small helpers: one reads a Content-Length value and gives nullopt for text
 * it cannot use, the other turns a status number into the text shown in errors.
 */
#include <gtest/gtest.h>

#include "updater/check/content_length.hpp"
#include "updater/check/http_status.hpp"

namespace zuvo::updater {
namespace {

TEST(ContentLength, VisibleAsciiUnsignedDecimalWithOptionalPlus) {
  // The largest 64-bit value is accepted, and one more gives nullopt instead of wrapping to 0. A
  // single leading plus is allowed, but no spaces.
  const std::pair<std::string_view, std::optional<std::uint64_t>> rows[] = {
      {"0", 0},
      {"1234", 1234},
      {"+42", 42},
      {"007", 7},
      {"18446744073709551615", 18446744073709551615ULL},
      {"18446744073709551616", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-1", std::nullopt},
      {"12 ", std::nullopt},
      {"1e3", std::nullopt},
      {"++1", std::nullopt},
      {"12\x01", std::nullopt},
      {"\xc2\xb9", std::nullopt},
  };
  for (const auto& [value, expected] : rows) EXPECT_EQ(parse_content_length(value), expected) << value;
}

TEST(HttpStatus, NumberBlankAndStandardReasonPhrase) {
  // 599 and 299 have no standard phrase, so the number is kept and a fixed placeholder follows it.
  const std::pair<long, std::string_view> rows[] = {
      {404, "404 Not Found"},
      {500, "500 Internal Server Error"},
      {200, "200 OK"},
      {203, "203 Non-Authoritative Information"},
      {413, "413 Content Too Large"},
      {451, "451 Unavailable For Legal Reasons"},
      {599, "599 <unknown status code>"},
      {299, "299 <unknown status code>"},
  };
  for (const auto& [status, text] : rows) EXPECT_EQ(describe_status(status), text);
}

}  // namespace
}  // namespace zuvo::updater
