/*
 * Signs a package with the key from a minisign secret key file. load_secret_key decodes the file,
 * decrypts the key if needed and proves it intact; sign_package then signs the package's hash,
 * signs that signature together with the trusted comment, and has the result written as text. The
 * secret key lives in libsodium's guarded memory, which is wiped when freed, and the decoded file
 * buffer is wiped on leaving the loader. libsodium must be set up before any of this, so
 * sign_package checks that first.
 */
#include "updater/package/sign.hpp"

#include <algorithm>
#include <memory>
#include <vector>

#include <sodium.h>

#include "codec/base64.hpp"
#include "base/owner.hpp"
#include "updater/package/minisign_format.hpp"

namespace zuvo::updater {
namespace {

using namespace minisign;

constexpr std::string_view kEncryptedNeedsPassword = "The secret key is encrypted: its password is needed";
constexpr std::string_view kWrongPassword = "Wrong password for the secret key";
constexpr std::string_view kCorruptKey = "The secret key is damaged: its checksum does not match";
constexpr std::string_view kCommentOneLine = "The trusted comment must be one line";
constexpr std::string_view kNoSecureMemory = "Could not allocate protected memory for the secret key";

// The secret part of a minisign secret key file: key id, Ed25519 secret key, BLAKE2b-256 checksum.
struct KeynumSk {
  // Byte arrays alone leave no padding, so the struct is exactly 8 + 64 + 32 = 104 bytes and can
  // be copied and decrypted as one raw block.
  std::uint8_t key_id[8];
  std::uint8_t secret[crypto_sign_SECRETKEYBYTES];
  std::uint8_t checksum[crypto_generichash_BYTES];
};

// The layout of the decoded second line of a secret key file.
constexpr std::size_t kAlgOffset = 0, kKdfOffset = 2, kChkOffset = 4, kSaltOffset = 6, kOpsOffset = 38,
                      kMemOffset = 46, kKeynumOffset = 54;
// 54 + 104 = 158 bytes.
constexpr std::size_t kSecretKeyFileBytes = kKeynumOffset + sizeof(KeynumSk);

using SecretBytes = COwner<KeynumSk, sodium_free>;

// Wipes a buffer that held key material when it goes out of scope.
struct Wiped {
  // A reference, so the guard must be declared after the buffer: it is then destroyed first, while
  // the bytes still exist.
  std::vector<std::uint8_t>& bytes;
  ~Wiped() { sodium_memzero(bytes.data(), bytes.size()); }
};

// Starts at the highest byte, so the result does not depend on the machine's byte order: bytes 1,
// 2 and six zeros give 2 * 256 + 1 = 513.
std::uint64_t read_le64(const std::uint8_t* p) {
  std::uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | p[i];
  return value;
}

// Answers a key that passed its checks, in guarded memory owned by the caller. An encrypted file
// with an empty password is refused before the costly key derivation.
Result<SecretBytes> load_secret_key(std::string_view file_text, std::string_view password) {
  const auto lines = split_lines(file_text);
  if (lines.size() != 2) return fail(std::string(kInvalidEncoding));
  auto decoded = codec::base64_decode(lines[1]);
  if (!decoded || decoded->size() != kSecretKeyFileBytes) return fail(std::string(kInvalidEncoding));
  auto& bytes = *decoded;
  Wiped wipe{bytes};
  const auto tag = [&](std::size_t at) { return std::string_view(reinterpret_cast<const char*>(&bytes[at]), 2); };
  if (tag(kAlgOffset) != "Ed" || tag(kChkOffset) != "B2") return fail(std::string(kUnsupportedAlgorithm));
  const bool encrypted = tag(kKdfOffset) == "Sc";
  // The length is spelled out because a view made from the literal alone would end at its first
  // zero byte and never equal a two-byte tag.
  if (!encrypted && tag(kKdfOffset) != std::string_view("\0\0", 2)) return fail(std::string(kUnsupportedAlgorithm));

  SecretBytes keynum(static_cast<KeynumSk*>(sodium_malloc(sizeof(KeynumSk))));
  if (!keynum) return fail(std::string(kNoSecureMemory));
  auto* raw = reinterpret_cast<std::uint8_t*>(keynum.get());
  std::copy_n(&bytes[kKeynumOffset], sizeof(KeynumSk), raw);
  if (encrypted) {
    if (password.empty()) return fail(std::string(kEncryptedNeedsPassword));
    SecretBytes stream(static_cast<KeynumSk*>(sodium_malloc(sizeof(KeynumSk))));
    if (!stream) return fail(std::string(kNoSecureMemory));
    auto* mask = reinterpret_cast<std::uint8_t*>(stream.get());
    // Stretches the password into as many bytes as the key block has, using the salt and the two
    // cost limits stored in the file. A wrong password is not noticed here: it gives a different
    // mask, and the checks below catch the garbage that results.
    if (crypto_pwhash_scryptsalsa208sha256(mask, sizeof(KeynumSk), password.data(), password.size(),
                                           &bytes[kSaltOffset], read_le64(&bytes[kOpsOffset]),
                                           static_cast<std::size_t>(read_le64(&bytes[kMemOffset]))) != 0)
      return fail(std::string(kNoSecureMemory));
    for (std::size_t i = 0; i < sizeof(KeynumSk); ++i) raw[i] ^= mask[i];
  }

  std::uint8_t checksum[crypto_generichash_BYTES];
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, sizeof checksum);
  // The checksum covers the algorithm tag, the key id and the secret key, in this order; another
  // order would reject every good key.
  crypto_generichash_update(&state, &bytes[kAlgOffset], 2);
  crypto_generichash_update(&state, keynum->key_id, sizeof keynum->key_id);
  crypto_generichash_update(&state, keynum->secret, sizeof keynum->secret);
  crypto_generichash_final(&state, checksum, sizeof checksum);
  // minisign leaves the checksum of an unencrypted key zero; the key's own public half (the second
  // half of an Ed25519 secret key, derivable from the first) then shows whether it is intact.
  const bool checked = encrypted || !sodium_is_zero(keynum->checksum, sizeof keynum->checksum);
  bool intact = !checked || sodium_memcmp(checksum, keynum->checksum, sizeof checksum) == 0;
  // The hash state has absorbed the secret key, so it is wiped too.
  sodium_memzero(&state, sizeof state);
  if (intact) {
    std::uint8_t public_key[crypto_sign_PUBLICKEYBYTES];
    // Reads the public half stored in the key, to be compared with the one computed anew from the
    // seed, its first 32 bytes. This runs for encrypted keys as well, after their checksum.
    crypto_sign_ed25519_sk_to_pk(public_key, keynum->secret);
    SecretBytes derived(static_cast<KeynumSk*>(sodium_malloc(sizeof(KeynumSk))));
    if (!derived) return fail(std::string(kNoSecureMemory));
    std::uint8_t derived_public[crypto_sign_PUBLICKEYBYTES];
    // The call also writes out a full secret key, which is why its target is guarded memory and
    // not the stack.
    crypto_sign_seed_keypair(derived_public, derived->secret, keynum->secret);
    intact = sodium_memcmp(public_key, derived_public, sizeof public_key) == 0;
  }
  // For an encrypted key a failed check is put down to the password, since damage to the file
  // looks the same from here.
  if (!intact) return fail(std::string(encrypted ? kWrongPassword : kCorruptKey));
  return keynum;
}

}  // namespace

Result<std::string> sign_package(std::span<const std::uint8_t> package, std::string_view secret_key_file_text,
                                 std::string_view password, std::string_view trusted_comment) {
  if (!sodium_ready()) return fail(std::string(kNoSecureMemory));
  // A line break would add a line to the signature text, and decode_signature accepts exactly
  // four.
  if (trusted_comment.find_first_of("\r\n") != std::string_view::npos) return fail(std::string(kCommentOneLine));
  auto key = load_secret_key(secret_key_file_text, password);
  if (!key) return fail(std::move(key.error()));

  Signature signature;
  signature.prehashed = true;
  std::copy_n((*key)->key_id, signature.key_id.size(), signature.key_id.begin());
  // 64 bytes, the longest BLAKE2b output; verify_signature hashes to the same length, and the two
  // must stay equal.
  std::uint8_t digest[crypto_generichash_BYTES_MAX];
  crypto_generichash(digest, sizeof digest, package.data(), package.size(), nullptr, 0);
  crypto_sign_detached(signature.signature.data(), nullptr, digest, sizeof digest, (*key)->secret);
  signature.trusted_comment = std::string(trusted_comment);
  // Needs the signature and the comment already in place, as it is built from both.
  const auto global = global_message(signature);
  crypto_sign_detached(signature.global_signature.data(), nullptr, global.data(), global.size(), (*key)->secret);

  std::string key_id_hex;
  // Prints the id as a little-endian number, last byte first: bytes 1A, six zeros, 2B come out as
  // 2B0000000000001A.
  for (auto it = signature.key_id.rbegin(); it != signature.key_id.rend(); ++it)
    for (const int nibble : {*it >> 4, *it & 0xF}) key_id_hex += "0123456789ABCDEF"[nibble];
  return encode_signature(signature, "signature from minisign secret key " + key_id_hex);
}

}  // namespace zuvo::updater
