#pragma once
// minisign signatures (libsodium): the public-key and signature files, base64-wrapped as the
// configuration and manifests carry them; "Ed" (over the bytes) and "ED" (over their BLAKE2b-512).
#include <cstdint>
#include <span>
#include <string_view>

#include "base/result.hpp"

namespace zuvo::updater {

// Succeeds only when `signature_b64` is a valid signature of `package` by `pubkey_b64`, including
// the global signature over the trusted comment. Failure texts are the updater's exact texts.
Status verify_signature(std::span<const std::uint8_t> package, std::string_view pubkey_b64,
                        std::string_view signature_b64);

}  // namespace zuvo::updater
