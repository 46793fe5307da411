/*
 * Checks a package against a public key in order of cost: decode both texts, compare key ids, then
 * verify the package signature and the global one. Both signatures must hold.
 */
#include "updater/package/verify.hpp"

#include <array>

#include <sodium.h>

#include "updater/package/minisign_format.hpp"

namespace zuvo::updater {

using namespace minisign;

Status verify_signature(std::span<const std::uint8_t> package, std::string_view pubkey_b64,
                        std::string_view signature_b64) {
  if (!sodium_ready()) return fail(std::string(kVerificationFailed));
  auto key = decode_public_key(pubkey_b64);
  if (!key) return fail(std::move(key.error()));
  auto signature = decode_signature(signature_b64);
  if (!signature) return fail(std::move(signature.error()));
  // A mismatch here gets its own message, so a wrong key is told apart from altered data.
  if (sodium_memcmp(key->key_id.data(), signature->key_id.data(), key->key_id.size()) != 0)
    return fail(std::string(kDifferentKey));

  std::span<const std::uint8_t> signed_bytes = package;
  // Declared outside the branch because `signed_bytes` may point into it until the check below.
  std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest{};
  if (signature->prehashed) {
    crypto_generichash(digest.data(), digest.size(), package.data(), package.size(), nullptr, 0);
    signed_bytes = digest;
  }
  if (crypto_sign_verify_detached(signature->signature.data(), signed_bytes.data(), signed_bytes.size(),
                                  key->key.data()) != 0)
    return fail(std::string(kVerificationFailed));
  // Without this second check the trusted comment could be changed while the package signature
  // still held.
  const auto global = global_message(*signature);
  if (crypto_sign_verify_detached(signature->global_signature.data(), global.data(), global.size(),
                                  key->key.data()) != 0)
    return fail(std::string(kVerificationFailed));
  return {};
}

}  // namespace zuvo::updater
