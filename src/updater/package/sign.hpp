#pragma once
// The release side: signing a package with a minisign secret key, so that `minisign -V` and the
// updater both accept it.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace zuvo::updater {

// The .minisig text ("ED": Ed25519 over the package's BLAKE2b-512) for `package`.
// `secret_key_file_text` is a minisign secret key file, unencrypted or scrypt-encrypted with
// `password` (ignored for an unencrypted key). `trusted_comment` is one line.
Result<std::string> sign_package(std::span<const std::uint8_t> package, std::string_view secret_key_file_text,
                                 std::string_view password, std::string_view trusted_comment);

}  // namespace zuvo::updater
