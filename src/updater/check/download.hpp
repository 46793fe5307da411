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

// Fails with the HTTP client's text, or "Download request failed with status: `404 Not Found`".
Result<std::vector<std::uint8_t>> download_package(const std::string& url, const HttpOptions& http,
                                                   const OnChunk& on_chunk, const OnComplete& on_complete);

}  // namespace zuvo::updater
