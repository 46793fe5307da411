#include "runtime/downloads/files.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "base/renames.hpp"
#include "base/text.hpp"
#include "runtime/downloads/names.hpp"

namespace zuvo::runtime::downloads {
namespace fs = std::filesystem;
namespace {

// Enough tries that only a folder filled on purpose runs out.
constexpr int kPartAttempts = 64;

std::string random_tag() {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device device;
  std::uniform_int_distribution<std::size_t> pick(0, sizeof(kAlphabet) - 2);
  std::string tag(8, '_');
  for (char& c : tag) c = kAlphabet[pick(device)];
  return tag;
}

}  // namespace

Result<fs::path> download_folder(const std::optional<fs::path>& configured, const fs::path& home) {
  std::error_code error;
  if (configured && !configured->empty() && fs::is_directory(*configured, error) &&
      !fs::equivalent(*configured, home, error))
    return *configured;
  const fs::path folder = home / "Downloads";
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return fail(fill(kNoFolder, {folder.string(), std::strerror(errno)}));
  if (!fs::is_directory(folder, error)) return fail(fill(kNoFolder, {folder.string(), "it is not a folder"}));
  return folder;
}

bool name_taken(const fs::path& folder, const std::string& name) {
  struct stat info {};
  // Anything that keeps lstat from saying "nothing there" counts as taken, to stay on the safe side.
  return ::lstat((folder / name).c_str(), &info) == 0 || errno != ENOENT;
}

Result<fs::path> part_path(const fs::path& folder, const std::string& name) {
  for (int i = 0; i < kPartAttempts; ++i) {
    const std::string candidate = part_name(name, random_tag());
    if (!name_taken(folder, candidate)) return folder / candidate;
  }
  return fail(fill(kNoPartName, {folder.string()}));
}

int link_no_replace(const fs::path& from, const fs::path& to) {
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  // Both names are the finished file now; losing the partial name cannot lose data.
  ::unlink(from.c_str());
  return 0;
}

int rename_no_replace(const fs::path& from, const fs::path& to) {
  const std::error_code renamed = rename_without_replacing(from, to);
  if (!renamed) return 0;
  // Only a system or file system that cannot rename this way falls through to the link.
  if (renamed != std::errc::invalid_argument && renamed != std::errc::function_not_supported) return renamed.value();
  return link_no_replace(from, to);
}

Result<fs::path> place(const fs::path& part, const fs::path& folder, const std::string& name) {
  for (int number = 0; number <= kMaxNumber; ++number) {
    const std::string candidate = numbered_name(name, number);
    if (name_taken(folder, candidate)) continue;
    const int error = rename_no_replace(part, folder / candidate);
    if (error == 0) return folder / candidate;
    if (error != EEXIST) return fail(fill(kNotPlaced, {name, std::strerror(error)}));
  }
  return fail(fill(kNoFreeName, {name, std::to_string(kMaxNumber + 1)}));
}

}  // namespace zuvo::runtime::downloads
