#pragma once
// Renames the plain rename() cannot do: two names changing places in one step, and a rename that
// refuses to replace what is at the target. Each uses what the C library offers (renameat2 on
// Linux, renamex_np on macOS), found by the build; without it they answer function_not_supported
// and the caller takes its own slower way.
#include <filesystem>
#include <system_error>

namespace zuvo {

// `a` and `b` exchange places atomically; both must exist.
std::error_code exchange_paths(const std::filesystem::path& a, const std::filesystem::path& b);

// `from` becomes `to` unless something is there (file_exists).
std::error_code rename_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace zuvo
