/*
 * Decodes a release manifest from JSON and picks the package for this platform. decode_manifest
 * goes key by key and returns the first problem it meets. An object under "platforms" selects the
 * static form; otherwise the top-level "url" and "signature" are read, and either may be absent.
 * find_package works on the decoded result, and it is there that an absent top-level field or an
 * unlisted platform becomes a failure.
 */
#include "updater/check/manifest.hpp"


#include "updater/build_target.hpp"
#include "updater/check/rfc3339.hpp"
#include "url/url.hpp"

namespace zuvo::updater {
namespace {

using Json = nlohmann::json;

constexpr std::string_view kUrlNotSet = "the `url` field was not set on the updater response";
constexpr std::string_view kSignatureNotSet = "the `signature` field was not set on the updater response";
constexpr std::string_view kPubDateInvalid = "invalid value for `pub_date`: ";
// Around the list of tried keys.
constexpr std::string_view kNoFallbackPlatformBefore = "None of the fallback platforms `";
constexpr std::string_view kNoFallbackPlatformAfter = "` were found in the response `platforms` object";

// Yields "missing field `url` in `platforms.x`" for a field inside an entry, and just the first
// part at the top level.
std::string missing(std::string_view field, std::string_view where = {}) {
  std::string text = "missing field `" + std::string(field) + "`";
  if (!where.empty()) text += " in `" + std::string(where) + "`";
  return text;
}

std::string wrong_type(std::string_view field, const Json& value, std::string_view expected) {
  return "invalid type for `" + std::string(field) + "`: " + value.type_name() + ", expected " + std::string(expected);
}

// A string key, or nullopt when absent or null (the caller decides whether that is allowed).
Result<std::optional<std::string>> optional_string(const Json& object, std::string_view key, std::string_view label) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) return fail(wrong_type(label, *it, "a string"));
  return it->get<std::string>();
}

// Only the outcome of parsing is used; the manifest keeps the URL as it was written, not the
// normalised form.
Status check_absolute_url(std::string_view label, const std::string& text) {
  if (auto parsed = url::parse(text); !parsed) 
    return fail("invalid value for `" + std::string(label) + "`: " + parsed.error());
  return {};
}

// Both fields are required, and null counts as a wrong type. Entries for other platforms pass
// through here too, so one bad entry fails the whole manifest.
Result<PlatformEntry> decode_platform_entry(const std::string& key, const Json& entry) {
  const std::string where = "platforms." + key;
  if (!entry.is_object()) return fail(wrong_type(where, entry, "an object"));
  PlatformEntry out;
  for (auto [field, target] : {std::pair{"url", &out.url}, std::pair{"signature", &out.signature}}) {
    const auto it = entry.find(field);
    if (it == entry.end()) return fail(missing(field, where));
    if (!it->is_string()) return fail(wrong_type(where + "." + field, *it, "a string"));
    *target = it->get<std::string>();
  }
  if (auto s = check_absolute_url(where + ".url", out.url); !s) return fail(s.error());
  return out;
}

}  // namespace

// The more specific key comes first because find_package takes the first hit: target "a", arch "b"
// and kind "c" give "a-b-c", then "a-b".
std::vector<std::string> platform_keys() {
  const std::string base = std::string(target()) + "-" + std::string(kArch);
  return {base + "-" + std::string(bundle_kind()), base};
}

Result<ReleaseManifest> decode_manifest(const Json& json) {
  if (!json.is_object()) return fail(wrong_type("release manifest", json, "an object"));
  ReleaseManifest m;

  // "name" is accepted in place of "version".
  auto version_key = json.find("version");
  // The label follows the key that was found, so a type error names the right one. "name" is tried
  // only when "version" is absent; a null "version" fails as a wrong type.
  const char* version_label = "version";
  if (version_key == json.end()) {
    version_key = json.find("name");
    version_label = "name";
  }
  if (version_key == json.end()) return fail(missing("version"));
  if (!version_key->is_string()) return fail(wrong_type(version_label, *version_key, "a string"));
  // This is a view into the string held by `json`, so stripping copies nothing. Every leading
  // lower-case "v" goes: "vv1.2.3" is parsed as "1.2.3".
  std::string_view version = version_key->get_ref<const std::string&>();
  while (version.starts_with('v')) version.remove_prefix(1);
  auto parsed = parse_semver(version);
  if (!parsed) return fail(parsed.error());
  m.version = std::move(*parsed);
  m.version_text = std::string(version);

  auto notes = optional_string(json, "notes", "notes");
  if (!notes) return fail(notes.error());
  m.notes = std::move(*notes);

  auto pub_date = optional_string(json, "pub_date", "pub_date");
  if (!pub_date) return fail(pub_date.error());
  // `pub_date` is a result around an optional: one star asks whether the key had a value, two
  // stars reach the text.
  if (*pub_date) {
    if (auto s = check_rfc3339_date_time(**pub_date); !s) return fail(std::string(kPubDateInvalid) + s.error());
    m.pub_date = std::move(*pub_date);
  }

  if (const auto platforms = json.find("platforms"); platforms != json.end() && !platforms->is_null()) {
    if (!platforms->is_object()) return fail(wrong_type("platforms", *platforms, "an object or null"));
    // The map is set even for an empty object, which keeps the static form: find_package then
    // reports the keys it tried instead of an unset `url`.
    auto& entries = m.platforms.emplace();
    for (const auto& [key, entry] : platforms->items()) {
      auto decoded = decode_platform_entry(key, entry);
      if (!decoded) return fail(decoded.error());
      entries.emplace(key, std::move(*decoded));
    }
    return m;  // the static form ignores any top-level "url" and "signature"
  }

  auto url = optional_string(json, "url", "url");
  if (!url) return fail(url.error());
  if (*url)
    if (auto s = check_absolute_url("url", **url); !s) return fail(s.error());
  m.url = std::move(*url);
  auto signature = optional_string(json, "signature", "signature");
  if (!signature) return fail(signature.error());
  m.signature = std::move(*signature);
  return m;
}

Result<PlatformEntry> find_package(const ReleaseManifest& manifest) {
  if (!manifest.platforms) {
    if (!manifest.url) return fail(std::string(kUrlNotSet));
    if (!manifest.signature) return fail(std::string(kSignatureNotSet));
    return PlatformEntry{*manifest.url, *manifest.signature};
  }
  const auto keys = platform_keys();
  for (const auto& key : keys)
    if (const auto it = manifest.platforms->find(key); it != manifest.platforms->end()) return it->second;
  std::string listed;
  // Produces a quoted list such as "a-b-c", "a-b", with the comma only from the second key on.
  for (const auto& key : keys) listed += (listed.empty() ? "\"" : ", \"") + key + "\"";
  return fail(std::string(kNoFallbackPlatformBefore) + "[" + listed + "]" + std::string(kNoFallbackPlatformAfter));
}

}  // namespace zuvo::updater
