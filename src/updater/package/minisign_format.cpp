/*
 * Turns minisign key and signature files into structs and a signature struct back into text,
 * checking the shape of the data but no signature. Both decoders take the same path: undo the
 * outer base64 layer, demand UTF-8, split into lines, demand an exact number of lines, then decode
 * the inner base64 to an exact number of bytes. The first miss ends the decode with an error, so a
 * caller never gets a half-filled struct.
 */
#include "updater/package/minisign_format.hpp"

#include <algorithm>

#include <sodium.h>
#include <unicode/ustring.h>

#include "codec/base64.hpp"
#include "base/text.hpp"

namespace zuvo::updater::minisign {
namespace {

// Algorithm tag, key id, then the key itself: 42 bytes. A signature line has the same head and is
// 74 bytes long.
constexpr std::size_t kPublicKeyBytes = 2 + 8 + 32;
constexpr std::size_t kSignatureBytes = 2 + 8 + 64;

constexpr std::string_view kUndecodableFormat =
    "The signature {} could not be decoded: it must be a valid base64 string holding, as a string, the "
    "contents of the signature file that the release packaging produced";

// Runs ICU's conversion with no output buffer, just to have the input checked. Valid text then
// "fails" with a buffer overflow, or gives the not-terminated warning when it is empty; both count
// as valid here, while malformed bytes give a different error.
bool is_utf8(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  u_strFromUTF8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &status);
  return status == U_BUFFER_OVERFLOW_ERROR || status == U_STRING_NOT_TERMINATED_WARNING || U_SUCCESS(status);
}

// The exact size is what lets the callers index and copy at fixed offsets without further checks.
Result<std::vector<std::uint8_t>> decode_exact(std::string_view line, std::size_t size) {
  auto bytes = codec::base64_decode(line);
  if (!bytes || bytes->size() != size) return fail(std::string(kInvalidEncoding));
  return bytes;
}

}  // namespace

bool sodium_ready() {
  // sodium_init answers 1 when the library was already set up, so anything from 0 up is success.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// The lines are views into `text`, which must outlive them. A final line break adds no empty line:
// "a\r\nb\n" gives "a" and "b", but "a\n\n" gives "a" and "".
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    auto line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

Result<std::string> unwrap_text(std::string_view wrapped_b64) {
  auto bytes = codec::base64_decode(wrapped_b64);
  if (!bytes) return fail(std::move(bytes.error()));
  std::string text(bytes->begin(), bytes->end());
  if (!is_utf8(text)) return fail(fill(kUndecodableFormat, {wrapped_b64}));
  return text;
}

Result<PublicKey> decode_public_key(std::string_view pubkey_b64) {
  auto text = unwrap_text(pubkey_b64);
  if (!text) return fail(std::move(text.error()));
  const auto lines = split_lines(*text);
  if (lines.size() != 2) return fail(std::string(kInvalidEncoding));
  auto bytes = decode_exact(lines[1], kPublicKeyBytes);
  if (!bytes) return fail(std::move(bytes.error()));
  // Both tags are accepted for a key; the choice between hashed and plain data is read from the
  // signature, not from the key.
  if ((*bytes)[0] != 'E' || ((*bytes)[1] != 'd' && (*bytes)[1] != 'D'))
    return fail(std::string(kUnsupportedAlgorithm));
  PublicKey key;
  std::copy_n(bytes->begin() + 2, key.key_id.size(), key.key_id.begin());
  std::copy_n(bytes->begin() + 10, key.key.size(), key.key.begin());
  return key;
}

Result<Signature> decode_signature(std::string_view signature_b64) {
  auto text = unwrap_text(signature_b64);
  if (!text) return fail(std::move(text.error()));
  const auto lines = split_lines(*text);
  if (lines.size() != 4 || !lines[2].starts_with(kTrustedCommentPrefix)) return fail(std::string(kInvalidEncoding));
  auto bytes = decode_exact(lines[1], kSignatureBytes);
  if (!bytes) return fail(std::move(bytes.error()));
  // The global signature is bare: 64 bytes with no tag or key id in front.
  auto global = decode_exact(lines[3], 64);
  if (!global) return fail(std::move(global.error()));
  Signature signature;
  if ((*bytes)[0] != 'E' || ((*bytes)[1] != 'd' && (*bytes)[1] != 'D')) return fail(std::string(kUnsupportedAlgorithm));
  signature.prehashed = (*bytes)[1] == 'D';
  std::copy_n(bytes->begin() + 2, signature.key_id.size(), signature.key_id.begin());
  std::copy_n(bytes->begin() + 10, signature.signature.size(), signature.signature.begin());
  signature.trusted_comment = std::string(lines[2].substr(kTrustedCommentPrefix.size()));
  std::copy(global->begin(), global->end(), signature.global_signature.begin());
  return signature;
}

// The result is the plain file text; it needs one more layer of base64 before decode_signature can
// read it.
std::string encode_signature(const Signature& signature, std::string_view untrusted_comment) {
  std::vector<std::uint8_t> line2{'E', static_cast<std::uint8_t>(signature.prehashed ? 'D' : 'd')};
  line2.insert(line2.end(), signature.key_id.begin(), signature.key_id.end());
  line2.insert(line2.end(), signature.signature.begin(), signature.signature.end());
  return fill("untrusted comment: {}\n{}\n{}{}\n{}\n",
              {untrusted_comment, codec::base64_encode(line2), kTrustedCommentPrefix, signature.trusted_comment,
               codec::base64_encode(signature.global_signature)});
}

// Signing and verifying both build the message here, so they agree on its bytes. The comment goes
// in without its prefix.
std::vector<std::uint8_t> global_message(const Signature& signature) {
  std::vector<std::uint8_t> message(signature.signature.begin(), signature.signature.end());
  message.insert(message.end(), signature.trusted_comment.begin(), signature.trusted_comment.end());
  return message;
}

}  // namespace zuvo::updater::minisign
