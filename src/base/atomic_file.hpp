#pragma once
// Replaces a file's contents all at once: readers (and a crash) see the old file or the new one,
// never half of the new one.
#include <filesystem>
#include <string_view>

#include "base/result.hpp"

namespace zuvo {

// Writes a temporary file beside `path`, flushes it to disk, then renames it over `path`. The
// folder must exist. The error is the system's text for the step that failed; the temporary file
// is removed on every failure.
Status write_file_atomically(const std::filesystem::path& path, std::string_view contents);

}  // namespace zuvo
