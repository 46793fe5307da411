/*
 * Pins the values and the exact error texts that the decode helpers give when JSON is turned into
 * C++ values. Bare decoders such as decode::string are called directly first, then passed as the
 * last argument to argument, field and sequence, which apply them to a command argument, a
 * record's member or a list's elements. Texts are compared whole, so rewording a decoder message
 * fails here.
 */
#include <gtest/gtest.h>

#include "runtime/decode.hpp"

namespace zuvo::runtime {
namespace {

TEST(Decode, DescribesValuesInTheDecoderWording) {
  // Numbers and booleans are quoted with their value, while null, sequences and maps are named by
  // type alone.
  const std::pair<Json, const char*> cases[] = {
      {Json(5), "invalid type: integer `5`, expected a string"},
      {Json(-3), "invalid type: integer `-3`, expected a string"},
      {Json(1.5), "invalid type: floating point `1.5`, expected a string"},
      {Json(true), "invalid type: boolean `true`, expected a string"},
      {Json(), "invalid type: null, expected a string"},
      {Json::array(), "invalid type: sequence, expected a string"},
      {Json::object(), "invalid type: map, expected a string"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(decode::string(value).error(), text);
  EXPECT_EQ(decode::boolean(Json()).error(), "invalid type: null, expected a boolean");
  EXPECT_EQ(decode::boolean(Json("x")).error(), "invalid type: string \"x\", expected a boolean");
  EXPECT_EQ(decode::boolean(Json(false)).value(), false);
}

TEST(Decode, CommandArgumentsCarryTheFrameworkTexts) {
  // An absent key repeats the command and key after the prefix; a present key of the wrong type
  // puts the decoder's own text there.
  auto missing = decode::argument(Json::object(), "sync_brand_selection", "brandId", decode::string);
  EXPECT_EQ(missing.error(),
            "invalid args `brandId` for command `sync_brand_selection`: "
            "command sync_brand_selection missing required key brandId");
  auto wrong = decode::argument(Json{{"path", 5}}, "navigate_main_window", "path", decode::string);
  EXPECT_EQ(wrong.error(),
            "invalid args `path` for command `navigate_main_window`: invalid type: integer `5`, expected a string");
  // A key present with null does not count as missing: the null reaches the decoder, which rejects
  // it.
  auto null_arg = decode::argument(Json{{"text", nullptr}}, "copy_text_to_clipboard", "text", decode::string);
  EXPECT_EQ(null_arg.error(),
            "invalid args `text` for command `copy_text_to_clipboard`: invalid type: null, expected a string");
  // An empty string is a valid value, and the unrelated key is ignored.
  EXPECT_EQ(decode::argument(Json{{"path", ""}, {"extra", 1}}, "n", "path", decode::string).value(), "");
}

TEST(Decode, RecordsNameTheirMissingField) {
  Json record{{"id", "a"}};
  EXPECT_EQ(decode::field(record, "name", decode::string).error(), "missing field `name`");
  EXPECT_EQ(decode::field(record, "id", decode::string).value(), "a");
  EXPECT_EQ(decode::sequence(Json("x"), decode::string).error(), "invalid type: string \"x\", expected a sequence");
  // Order and duplicates survive decoding.
  EXPECT_EQ(decode::sequence(Json{"a", "b", "a"}, decode::string).value(), (std::vector<std::string>{"a", "b", "a"}));
}

}  // namespace
}  // namespace zuvo::runtime
