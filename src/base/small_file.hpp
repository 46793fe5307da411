#pragma once
// Reading a small file that anyone may have put in place: a marker, a property list, a saved state.
// Only a regular file no larger than the caller allows is read, so a FIFO or device in its place
// cannot block the caller and a huge file cannot fill memory.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace zuvo {

// The whole file, or nothing when it is missing, not a regular file, larger than `max_bytes` or
// unreadable.
std::optional<std::string> read_small_file(const std::filesystem::path& path, std::size_t max_bytes);

}  // namespace zuvo
