#pragma once
// The release manifest an update endpoint answers with. Decoding checks every key's type and the
// version's form; which package this platform takes is a separate step, so that a manifest a
// platform cannot use still decodes (and the check can say why it cannot be used).
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.hpp"
#include "updater/check/semver.hpp"

namespace zuvo::updater {

struct PlatformEntry {
  std::string url;
  std::string signature;
};

struct ReleaseManifest {
  SemVer version;                      // leading "v"s removed
  std::string version_text;            // as given, leading "v"s removed
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;
  // Static form: set (possibly empty). Dynamic form: unset; url and signature below apply.
  std::optional<std::map<std::string, PlatformEntry, std::less<>>> platforms;
  std::optional<std::string> url;
  std::optional<std::string> signature;
};

// The decoder's description of the first problem: missing "version", a key of the wrong type, a
// version that is not semantic, a "pub_date" that is not an RFC 3339 date-time, a bad platform entry.
Result<ReleaseManifest> decode_manifest(const nlohmann::json& json);

// The package for this platform: the first of `platform_keys` that "platforms" holds (static form),
// or the top-level "url" and "signature" (dynamic form).
Result<PlatformEntry> find_package(const ReleaseManifest& manifest);

// Platform keys looked up, in order: target-arch-bundle_kind, then target-arch.
std::vector<std::string> platform_keys();

}  // namespace zuvo::updater
