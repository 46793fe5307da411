/*
 * Creates a uniquely named folder and deletes it with its contents when the owning object is
 * destroyed. An empty path marks an object that owns nothing, after a move or release().
 */
#include "updater/package/temp_dir.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace zuvo::updater {

Result<TempDir> TempDir::create(std::string_view prefix) {
  std::error_code ec;
  auto base = std::filesystem::temp_directory_path(ec);
  if (ec) return fail(ec.message());
  return create_in(base, prefix);
}

Result<TempDir> TempDir::create_in(const std::filesystem::path& parent, std::string_view prefix) {
  std::error_code ec;
  const auto base = std::filesystem::canonical(parent, ec);
  if (ec) return fail(ec.message());
  std::string pattern = (base / (std::string(prefix) + "XXXXXX")).string();
  // mkdtemp replaces the six X in place, so `pattern` holds the real name afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) return fail(std::strerror(errno));
  return TempDir(std::filesystem::path(pattern));
}

TempDir::TempDir(TempDir&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }

// Errors are ignored, since a destructor has no way to report them. Permissions are widened before
// the iterator steps on, which is when it opens the folder; links are skipped because the change
// would reach their target.
TempDir::~TempDir() {
  if (path_.empty()) return;
  std::error_code ignored;
  // Make every folder inside writable first, so that read-only folders in a bundle go too.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       !ignored && it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
    if (it->is_directory(ignored) && !it->is_symlink(ignored))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace zuvo::updater
