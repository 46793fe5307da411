#pragma once
// Unpacking an update package (gzip + tar, from memory) into a directory, the archive's top-level
// folder dropped. Nothing is written outside the directory: absolute paths, ".." components and links
// that lead out of it are refused.
#include <cstdint>
#include <filesystem>
#include <span>

#include "base/result.hpp"

namespace zuvo::updater {

// `into` must exist, be empty and have a canonical path. Fails with libarchive's text, the system's
// text, or a text naming the refused entry.
Status extract_package(std::span<const std::uint8_t> package, const std::filesystem::path& into);

}  // namespace zuvo::updater
