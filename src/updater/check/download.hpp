#pragma once
// The package download: into memory, one progress call per received chunk, then one completion call.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "updater/check/http.hpp"

namespace zuvo::updater {

using OnChunk = std::function<void(std::size_t chunk_length, std::optional<std::uint64_t> total)>;
using OnComplete = std::function<void()>;

// The largest package taken when the server announces no length (or announces a larger one). The
// whole package is held in memory until its signature is checked, so a server must not be able to
// make the app hold an unbounded body; today's bundles are a small fraction of this.
inline constexpr std::uint64_t kMaxPackageBytes = std::uint64_t{512} << 20;

// Fails with the HTTP client's text, or "Download request failed with status: `404 Not Found`". A
// body longer than its announced Content-Length, or than `max_bytes`, fails with the body error as
// soon as it passes the bound; no more than the bound is ever held.
Result<std::vector<std::uint8_t>> download_package(const std::string& url, const HttpOptions& http,
                                                   const OnChunk& on_chunk, const OnComplete& on_complete,
                                                   std::uint64_t max_bytes = kMaxPackageBytes);

}  // namespace zuvo::updater
