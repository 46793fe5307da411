// libFuzzer target for what an update endpoint answers: the release manifest, the version and
// publication date it names and the minisign signature it carries. The same input is read five
// ways: as the manifest's JSON text, as a version text, as an RFC 3339 date-time, as a signature
// (base64 of the .minisig text, as a manifest holds it) and as a public key in the same wrapping;
// then, when it is a manifest, its own version and signature strings.
// Properties:
// - decode_manifest, find_package, parse_semver, check_rfc3339_date_time, decode_signature,
//   decode_public_key and verify_signature never crash, throw or hang, and each failure has a text;
// - a parsed version written back (to_string) parses to an equal version, ranking equal to
//   itself and never below or above itself;
// - a decoded signature written back (encode_signature, base64) decodes to the same signature;
// - no signature verifies empty data against the build's update key (the input cannot sign it).
#include <cstdint>
#include <string>
#include <string_view>

#include "check.hpp"
#include "codec/base64.hpp"
#include "updater/check/manifest.hpp"
#include "updater/check/rfc3339.hpp"
#include "updater/check/semver.hpp"
#include "updater/package/minisign_format.hpp"
#include "updater/package/verify.hpp"

namespace {

using zuvo::fuzz::check;
namespace updater = zuvo::updater;
namespace minisign = zuvo::updater::minisign;

// The build's update key, wrapped as the configuration carries it; an input would have to forge a
// signature to get past it.
constexpr std::string_view kUpdateKey = ZUVO_FUZZ_UPDATE_PUBKEY;

void check_version(std::string_view text) {
  const auto version = updater::parse_semver(text);
  if (!version) {
    check(!version.error().empty(), "a failure has a text");
    return;
  }
  const auto again = updater::parse_semver(version->to_string());
  check(again && *again == *version, "a version written back parses alike");
  check(updater::compare(*version, *version) == std::strong_ordering::equal, "a version ranks equal to itself");
  check(!(*version < *again) && !(*again < *version), "equal versions rank neither way");
}

void check_signature(std::string_view wrapped) {
  const auto verified = updater::verify_signature({}, kUpdateKey, wrapped);
  check(!verified && !verified.error().empty(), "no input signs empty data with the development key");
  const auto signature = minisign::decode_signature(wrapped);
  if (!signature) {
    check(!signature.error().empty(), "a failure has a text");
    return;
  }
  const auto again = minisign::decode_signature(
      zuvo::codec::base64_encode(minisign::encode_signature(*signature, "fuzz")));
  check(again.has_value(), "a signature written back decodes");
  check(again->prehashed == signature->prehashed && again->key_id == signature->key_id &&
            again->signature == signature->signature && again->trusted_comment == signature->trusted_comment &&
            again->global_signature == signature->global_signature,
        "a signature written back decodes alike");
}

void check_text_formats(std::string_view text) {
  if (const auto date = updater::check_rfc3339_date_time(text); !date)
    check(!date.error().empty(), "a failure has a text");
  if (const auto key = minisign::decode_public_key(text); !key) check(!key.error().empty(), "a failure has a text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check_version(text);
  check_signature(text);
  check_text_formats(text);

  const auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) return 0;
  const auto manifest = updater::decode_manifest(json);
  if (!manifest) {
    check(!manifest.error().empty(), "a failure has a text");
    return 0;
  }
  check_version(manifest->version_text);
  const auto package = updater::find_package(*manifest);
  if (!package) {
    check(!package.error().empty(), "a failure has a text");
    return 0;
  }
  check_signature(package->signature);
  return 0;
}
