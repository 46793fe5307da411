#pragma once
// The standard folders a page may ask for by number or name (`plugin:path|resolve_directory`):
// where the desktop keeps the user's documents, pictures and so on, and where this application
// keeps its data. The numbers are part of the page API and never change meaning.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "platform/platform.hpp"

namespace zuvo::runtime::core {

enum class BaseDirectory : std::uint8_t {
  Home = 1,
  AppData = 2,
  AppConfig = 3,
  AppCache = 4,
  AppLog = 5,
  AppLocalData = 6,
  Temp = 7,
  Desktop = 8,
  Documents = 9,
  Downloads = 10,
  Pictures = 11,
  Audio = 12,
  Video = 13,
  Fonts = 14,
  Runtime = 15,
  Public = 16,
  Templates = 17,
  Executable = 18,
  Resource = 19,
};
inline constexpr int kLastBaseDirectory = 19;

std::string_view base_directory_name(BaseDirectory dir);  // "home", "appData", ...
std::optional<BaseDirectory> base_directory_named(std::string_view name);
std::optional<BaseDirectory> base_directory_numbered(std::int64_t number);

// What the answers depend on, so that they can be worked out for another system or user.
struct DirectoryEnv {
  platform::FolderLayout folders = platform::FolderLayout::Xdg;
  std::string identifier;  // the application's, names its own folders
  std::function<std::optional<std::string>(const char*)> getenv;
  std::function<std::optional<std::string>(const std::string&)> read_file;
  std::function<std::optional<std::string>()> account_home;  // the user database's, when $HOME is unset
  std::function<Result<std::string>()> executable;            // absolute path of the running program
  std::string temp;

  // This process's environment, files and user.
  static DirectoryEnv current(std::string identifier);
};

// The folder's absolute path, or an error saying that this desktop has none.
Result<std::string> resolve_base_directory(BaseDirectory dir, const DirectoryEnv& env);

// The XDG_*_DIR entries of a user-dirs.dirs text, as absolute paths (keys without "XDG_" and
// "_DIR": "DESKTOP", "MUSIC", ...). Lines not in the file's documented form are skipped.
std::map<std::string, std::string> parse_user_dirs(std::string_view text, std::string_view home);

}  // namespace zuvo::runtime::core
