#pragma once
// The minisign file formats as the updater meets them: public keys and signatures wrapped in one more
// layer of base64 (so they fit in a JSON string), and the signature text the release side writes.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace zuvo::updater::minisign {

inline constexpr std::string_view kInvalidEncoding = "Invalid encoding in minisign data";
inline constexpr std::string_view kUnsupportedAlgorithm =
    "This signature algorithm is not supported by this implementation";
inline constexpr std::string_view kDifferentKey =
    "The signature was created with a different key than the one provided";
inline constexpr std::string_view kVerificationFailed = "The signature verification failed";
inline constexpr std::string_view kTrustedCommentPrefix = "trusted comment: ";

using KeyId = std::array<std::uint8_t, 8>;

struct PublicKey {
  KeyId key_id{};
  std::array<std::uint8_t, 32> key{};
};

struct Signature {
  bool prehashed = true;  // "ED": signed over the BLAKE2b-512 of the data; "Ed": over the data itself
  KeyId key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;  // without its "trusted comment: " prefix
  std::array<std::uint8_t, 64> global_signature{};
};

// libsodium is set up once per process; false only when the library cannot work at all.
bool sodium_ready();

// The lines of a minisign text; each ends in "\n" or "\r\n" (the last one may lack it).
std::vector<std::string_view> split_lines(std::string_view text);

// base64 → UTF-8 text, as the configuration and manifests carry key and signature files.
Result<std::string> unwrap_text(std::string_view wrapped_b64);

Result<PublicKey> decode_public_key(std::string_view pubkey_b64);
Result<Signature> decode_signature(std::string_view signature_b64);

// The .minisig file text for `signature`.
std::string encode_signature(const Signature& signature, std::string_view untrusted_comment);

// The message the global signature covers: the signature bytes followed by the trusted comment.
std::vector<std::uint8_t> global_message(const Signature& signature);

}  // namespace zuvo::updater::minisign
