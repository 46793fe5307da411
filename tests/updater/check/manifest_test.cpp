/*
 * Feeds hand-built JSON to decode_manifest, hands what it accepts to find_package, and compares
 * the chosen package or the exact error text. The two steps fail separately: malformed types and
 * values are decoding errors, while a well-formed manifest with no package for this build decodes
 * and fails only in find_package. A manifest whose `platforms` is an object takes the static form
 * and is searched by platform key; one without it takes the dynamic form and uses the top-level
 * `url` and `signature`. The last test calls the date-time checker directly, whose reasons also
 * end up in the decoder's `pub_date` message.
 */
#include <gtest/gtest.h>

#include "updater/build_target.hpp"
#include "updater/check/manifest.hpp"
#include "updater/check/rfc3339.hpp"

namespace zuvo::updater {
namespace {

using Json = nlohmann::json;

// Taken from platform_keys() instead of written out, so the rows below hold for whichever target
// and architecture the tests are built for.
const std::string kFirstKey = platform_keys()[0];   // target-arch-bundle_kind
const std::string kSecondKey = platform_keys()[1];  // target-arch

// The name goes into both fields, so either one shows which entry was picked: entry("first") has a
// url ending in first.tar.gz and the signature sig-first.
Json entry(const std::string& name) {
  return {{"url", "https://cdn.example/" + name + ".tar.gz"}, {"signature", "sig-" + name}};
}

// The order matters as much as the text, because find_package takes the first key that the
// manifest holds. Comparing whole vectors also fails if a third key appears.
TEST(Manifest, PlatformKeysAreTargetArchKindThenTargetArch) {
  const std::string base = std::string(target()) + "-" + std::string(kArch);
  EXPECT_EQ(platform_keys(), (std::vector<std::string>{base + "-" + std::string(bundle_kind()), base}));
}

// `name` stands in for `version` only when `version` is absent, which the last row shows by giving
// both. The prefix is stripped before parsing, since parse_semver itself refuses a leading v.
TEST(Manifest, VersionLosesEveryLeadingVAndMayComeAsName) {
  const std::pair<Json, std::string> rows[] = {
      {{{"version", "1.5.0"}}, "1.5.0"},
      {{{"version", "v1.5.0"}}, "1.5.0"},
      {{{"version", "vv1.5.0"}}, "1.5.0"},
      {{{"name", "v1.5.0-beta.1"}}, "1.5.0-beta.1"},
      {{{"version", "2.0.0"}, {"name", "ignored"}}, "2.0.0"},
  };
  for (const auto& [json, version] : rows) {
    const auto m = decode_manifest(json);
    // The streamed message is evaluated only when the assertion fails, so error() is not called on
    // a result that holds a value.
    ASSERT_TRUE(m) << json << ": " << m.error();
    EXPECT_EQ(m->version_text, version);
    EXPECT_EQ(m->version.to_string(), version);
  }
}

// For these keys null means the same as leaving the key out. That is not so for `name` standing in
// for `version`, where null is a type error in the table further down.
TEST(Manifest, OptionalKeysMayBeAbsentOrNull) {
  const auto m = decode_manifest({{"version", "1.0.0"}, {"notes", nullptr}, {"pub_date", nullptr}, {"platforms", nullptr}});
  ASSERT_TRUE(m) << m.error();
  EXPECT_FALSE(m->notes);
  EXPECT_FALSE(m->pub_date);
  EXPECT_FALSE(m->platforms);  // dynamic form

  const auto full = decode_manifest({{"version", "1.0.0"}, {"notes", "Fixes"}, {"pub_date", "2024-02-29T10:00:00.5+01:00"}});
  ASSERT_TRUE(full) << full.error();
  EXPECT_EQ(full->notes, "Fixes");
  // The date is checked but kept as the text received: neither the fraction nor the offset is
  // normalised.
  EXPECT_EQ(full->pub_date, "2024-02-29T10:00:00.5+01:00");
}

// Texts are compared in full, so rewording a message in the decoder breaks a row here. Version
// problems carry the semver parser's own words with no field name: "1.5" stops after the minor
// number, and "v" becomes an empty string once its prefix is gone. Problems inside `platforms`
// name the path to the field, such as `platforms.x.url`.
TEST(Manifest, DecoderFailuresDescribeTheProblem) {
  const std::pair<Json, std::string> rows[] = {
      {Json::array(), "invalid type for `release manifest`: array, expected an object"},
      {{{"notes", "x"}}, "missing field `version`"},
      {{{"version", 1}}, "invalid type for `version`: number, expected a string"},
      {{{"name", nullptr}}, "invalid type for `name`: null, expected a string"},
      {{{"version", "1.5"}}, "unexpected end of input after minor version number, expected '.'"},
      {{{"version", "v"}}, "empty string, expected a semantic version such as 1.2.3"},
      {{{"version", "1.0.0"}, {"notes", 3}}, "invalid type for `notes`: number, expected a string"},
      {{{"version", "1.0.0"}, {"pub_date", "yesterday"}}, "invalid value for `pub_date`: input contains invalid characters"},
      {{{"version", "1.0.0"}, {"pub_date", 5}}, "invalid type for `pub_date`: number, expected a string"},
      {{{"version", "1.0.0"}, {"platforms", "all"}}, "invalid type for `platforms`: string, expected an object or null"},
      {{{"version", "1.0.0"}, {"platforms", {{"x", 1}}}}, "invalid type for `platforms.x`: number, expected an object"},
      {{{"version", "1.0.0"}, {"platforms", {{"x", {{"signature", "s"}}}}}}, "missing field `url` in `platforms.x`"},
      {{{"version", "1.0.0"}, {"platforms", {{"x", {{"url", "https://a/"}}}}}}, "missing field `signature` in `platforms.x`"},
      {{{"version", "1.0.0"}, {"platforms", {{"x", {{"url", "a.tar.gz"}, {"signature", "s"}}}}}},
       "invalid value for `platforms.x.url`: invalid URL: missing scheme"},
      {{{"version", "1.0.0"}, {"url", 7}}, "invalid type for `url`: number, expected a string"},
      {{{"version", "1.0.0"}, {"url", "https://a/"}, {"signature", false}},
       "invalid type for `signature`: boolean, expected a string"},
  };
  for (const auto& [json, message] : rows) {
    const auto m = decode_manifest(json);
    ASSERT_FALSE(m) << json;
    EXPECT_EQ(m.error(), message) << json;
  }
}

// Whatever types a server sends, decoding answers a text and never throws.
TEST(Manifest, WrongTypesAnywhereAreTextsNotExceptions) {
  // One value of each JSON kind a server can send. With the 11 places below that makes 77
  // documents.
  const Json kinds[] = {nullptr, true, 7, -1.5, "text", Json::array({1}), Json::object({{"k", 1}})};
  const std::vector<std::vector<std::string>> places = {
      {}, {"version"}, {"name"}, {"notes"}, {"pub_date"}, {"url"}, {"signature"}, {"platforms"},
      {"platforms", kFirstKey}, {"platforms", kFirstKey, "url"}, {"platforms", kFirstKey, "signature"},
  };
  for (const auto& place : places) {
    for (const auto& kind : kinds) {
      // Built afresh for each pair, because the write below alters it; otherwise one wrong type
      // would hide the next.
      Json json = {{"version", "1.0.0"},
                   {"url", "https://a/p"},
                   {"signature", "s"},
                   {"platforms", {{kFirstKey, entry("x")}}}};
      // Walks down to the place to overwrite. The empty path leaves the pointer at the root, so
      // the whole document is replaced, and the non-const operator[] creates keys the base
      // document lacks, such as `notes`.
      Json* at = &json;
      for (const auto& key : place) at = &(*at)[key];
      *at = kind;
      // A present `version` makes the decoder ignore `name`, so it has to go for the wrong type in
      // `name` to be looked at.
      if (place.size() == 1 && place[0] == "name") json.erase("version");
      // Either outcome is fine here, as some values suit their place, such as "text" for a
      // signature. Accepted manifests go on to find_package so that it is covered as well.
      EXPECT_NO_THROW({
        const auto m = decode_manifest(json);
        if (m) (void)find_package(*m);
      }) << json;
    }
  }
}

// Preference follows platform_keys(), not the order within the object. The second key is a prefix
// of the first and so sorts ahead of it in a default nlohmann object, yet the first row must still
// give "first".
TEST(Manifest, StaticFormTakesTheFirstPlatformKeyItHolds) {
  const std::pair<Json, std::string> rows[] = {
      {{{kFirstKey, entry("first")}, {kSecondKey, entry("second")}}, "first"},
      {{{kSecondKey, entry("second")}}, "second"},
      {{{"other-arch", entry("other")}, {kSecondKey, entry("second")}}, "second"},
  };
  for (const auto& [platforms, name] : rows) {
    // Top-level "url" and "signature" are ignored in this form, even when they are malformed.
    const auto m = decode_manifest({{"version", "1.0.0"}, {"url", 5}, {"signature", "top"}, {"platforms", platforms}});
    ASSERT_TRUE(m) << m.error();
    const auto package = find_package(*m);
    ASSERT_TRUE(package) << package.error();
    EXPECT_EQ(package->url, "https://cdn.example/" + name + ".tar.gz");
    EXPECT_EQ(package->signature, "sig-" + name);
  }
}

// An empty `platforms` object still selects the static form, unlike null, so the failure lists the
// keys tried instead of asking for a `url`.
TEST(Manifest, StaticFormWithoutThisPlatformNamesTheKeysTried) {
  for (const Json& platforms : {Json::object(), Json{{"darwin-aarch64", entry("other")}}}) {
    const auto m = decode_manifest({{"version", "1.0.0"}, {"platforms", platforms}});
    ASSERT_TRUE(m) << m.error();
    const auto package = find_package(*m);
    ASSERT_FALSE(package);
    EXPECT_EQ(package.error(), "None of the fallback platforms `[\"" + kFirstKey + "\", \"" + kSecondKey +
                                   "\"]` were found in the response `platforms` object");
  }
}

// With both fields missing it is `url` that gets reported, so the order of the two checks shows in
// the text. A null signature counts as missing, not as a wrong type.
TEST(Manifest, DynamicFormNeedsUrlThenSignature) {
  const std::pair<Json, std::string> rows[] = {
      {{{"version", "1.0.0"}}, "the `url` field was not set on the updater response"},
      {{{"version", "1.0.0"}, {"signature", "s"}}, "the `url` field was not set on the updater response"},
      {{{"version", "1.0.0"}, {"url", "https://a/p"}}, "the `signature` field was not set on the updater response"},
      {{{"version", "1.0.0"}, {"url", "https://a/p"}, {"signature", nullptr}},
       "the `signature` field was not set on the updater response"},
  };
  for (const auto& [json, message] : rows) {
    const auto m = decode_manifest(json);
    ASSERT_TRUE(m) << m.error();
    const auto package = find_package(*m);
    ASSERT_FALSE(package) << json;
    EXPECT_EQ(package.error(), message);
  }
  const auto m = decode_manifest({{"version", "1.0.0"}, {"url", "https://a/p"}, {"signature", "s"}});
  ASSERT_TRUE(m);
  const auto package = find_package(*m);
  ASSERT_TRUE(package) << package.error();
  EXPECT_EQ(package->url, "https://a/p");
  EXPECT_EQ(package->signature, "s");
}

// Lower-case t and z, a space as separator, second 60 and nine fraction digits all pass. Leap
// years follow the Gregorian rule: 2000 divides by 400 and has a 29 February, while 1900 divides
// only by 100 and has none.
TEST(Rfc3339, AcceptsDateTimesAndSaysWhyOthersFail) {
  for (const auto text : {"2024-05-01T12:00:00Z", "2024-05-01t12:00:00z", "2024-05-01 12:00:00+02:00",
                          "2024-02-29T23:59:60.123456789-11:30", "2000-02-29T00:00:00Z"})
    EXPECT_TRUE(check_rfc3339_date_time(text)) << text;
  // The reason depends on where reading stops: "2024-05-01T12:00:00" runs out before its offset
  // and is premature, while "2024-05-01T12:00Z" meets Z where a colon belongs and has an invalid
  // character.
  const std::pair<std::string_view, std::string_view> rows[] = {
      {"", "premature end of input"},
      {"2024-05-01", "premature end of input"},
      {"2024-05-01T12:00:00", "premature end of input"},
      {"2024-05-01T12:00:00.Z", "input contains invalid characters"},
      {"2024/05/01T12:00:00Z", "input contains invalid characters"},
      {"2024-05-01T12:00Z", "input contains invalid characters"},
      {"2024-13-01T12:00:00Z", "input is out of range"},
      {"2023-02-29T12:00:00Z", "input is out of range"},
      {"1900-02-29T12:00:00Z", "input is out of range"},
      {"2024-04-31T12:00:00Z", "input is out of range"},
      {"2024-05-01T24:00:00Z", "input is out of range"},
      {"2024-05-01T12:00:00+24:00", "input is out of range"},
      {"2024-05-01T12:00:00Z ", "trailing input"},
  };
  for (const auto& [text, reason] : rows) {
    const auto checked = check_rfc3339_date_time(text);
    ASSERT_FALSE(checked) << text;
    EXPECT_EQ(checked.error(), reason) << text;
  }
}

}  // namespace
}  // namespace zuvo::updater
