#pragma once
// Where downloads are written and how a finished one takes its name without replacing anything.
// Plain POSIX file calls; no toolkit.
#include <filesystem>
#include <optional>
#include <string>

#include "base/result.hpp"

namespace zuvo::runtime::downloads {

inline constexpr std::string_view kNoFolder = "the download folder {} cannot be made: {}";
inline constexpr std::string_view kNoPartName = "no free name for a partial file in {}";
inline constexpr std::string_view kNotPlaced = "{} cannot be given its name: {}";

// The folder the desktop names for downloads when it exists and is not the home folder itself (as
// a desktop that has no downloads folder writes it); otherwise <home>/Downloads, made owner-only
// when it is missing.
Result<std::filesystem::path> download_folder(const std::optional<std::filesystem::path>& configured,
                                              const std::filesystem::path& home);

// Whether anything (a dangling link too) has this name in the folder.
bool name_taken(const std::filesystem::path& folder, const std::string& name);

// A path in `folder` for the download's partial file that nothing uses now; it is not created, so
// that the writer, told never to overwrite, refuses should something take it first.
Result<std::filesystem::path> part_path(const std::filesystem::path& folder, const std::string& name);

// Renames `from` to `to` unless `to` exists; then fails with errno EEXIST. Returns 0 or an errno.
int rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to);
// The same by a hard link and an unlink, where the system cannot rename that way.
int link_no_replace(const std::filesystem::path& from, const std::filesystem::path& to);

// Gives the finished partial file the first free form of `name` in `folder` and answers its path.
// A name taken in the meantime is passed over, never replaced.
Result<std::filesystem::path> place(const std::filesystem::path& part, const std::filesystem::path& folder,
                                    const std::string& name);

}  // namespace zuvo::runtime::downloads
