/*
 * Works out the absolute path of a standard folder from a DirectoryEnv, whose functions stand
 * between the rules and the real environment, files and user database. A name or number is first
 * turned into a BaseDirectory; resolve_base_directory then answers home, temp and resource itself
 * and leaves the rest to the macOS or the XDG rules. Below it an empty optional means "no value",
 * and resolve_base_directory alone turns that into an error. Nothing is cached, so each question
 * reads the environment and user-dirs.dirs afresh.
 */
#include "runtime/plugins/core/base_dirs.hpp"

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/plugins/core/posix_path.hpp"

namespace zuvo::runtime::core {
namespace {

// Indexed by the enumerator's value minus one, so the order must follow BaseDirectory: "home" at 0
// is Home = 1, "resource" at 18 is Resource = 19. A swapped or missing name would still compile.
constexpr std::array<std::string_view, kLastBaseDirectory> kNames = {
    "home",  "appData", "appConfig", "appCache", "appLog",  "appLocalData", "temp",
    "desktop", "documents", "downloads", "pictures", "audio", "video", "fonts",
    "runtime", "public", "templates", "executable", "resource"};

std::string no_value(BaseDirectory dir) {
  return "the " + std::string(base_directory_name(dir)) + " folder has no value on this desktop";
}

// Normalized, without a trailing slash.
std::string clean(std::string_view path) {
  std::string out = posix_path::normalize(path);
  // The size test keeps the root "/" from becoming an empty path.
  if (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

// XDG variables count only when absolute; relative ones are invalid and ignored by the XDG rules.
std::optional<std::string> absolute_env(const DirectoryEnv& env, const char* name) {
  auto v = env.getenv(name);
  if (v && posix_path::is_absolute(*v)) return clean(*v);
  return std::nullopt;
}

// The account's folder is asked for only when HOME is unset or relative. An empty std::function
// would throw if called, hence the test first.
std::optional<std::string> home(const DirectoryEnv& env) {
  if (auto h = absolute_env(env, "HOME")) return h;
  if (auto h = env.account_home ? env.account_home() : std::nullopt; h && posix_path::is_absolute(*h))
    return clean(*h);
  return std::nullopt;
}

std::string under(std::string_view base, std::string_view rest) {
  return clean(std::string(base) + "/" + std::string(rest));
}

// An absolute variable is used without looking at home, so the folder can have a value even when
// no home is known.
std::optional<std::string> xdg_base(const DirectoryEnv& env, const char* var, std::string_view fallback) {
  if (auto v = absolute_env(env, var)) return v;
  auto h = home(env);
  if (!h) return std::nullopt;
  return under(*h, fallback);
}

// A user folder from user-dirs.dirs, or its usual default under home. A folder set to home itself
// is switched off by the user, the file's documented way to say "none".
std::optional<std::string> user_dir(const DirectoryEnv& env, const char* key, std::string_view fallback) {
  auto h = home(env);
  if (!h) return std::nullopt;
  // The file's own place follows XDG_CONFIG_HOME: if that is /cfg, /cfg/user-dirs.dirs is read.
  auto config = xdg_base(env, "XDG_CONFIG_HOME", ".config");
  if (config && env.read_file) {
    if (auto text = env.read_file(*config + "/user-dirs.dirs")) {
      auto dirs = parse_user_dirs(*text, *h);
      if (auto it = dirs.find(key); it != dirs.end()) {
        // Both sides went through clean, so an entry of "$HOME/" also equals home here.
        if (it->second == *h) return std::nullopt;
        return it->second;
      }
    }
  }
  return under(*h, fallback);
}

std::optional<std::string> linux_dir(BaseDirectory dir, const DirectoryEnv& env) {
  // The application's own folder under an XDG base. With home /home/u, identifier org.demo and no
  // XDG_STATE_HOME, AppLog becomes /home/u/.local/state/org.demo/logs.
  auto app = [&](const char* var, std::string_view fallback, std::string_view sub = {}) -> std::optional<std::string> {
    auto base = xdg_base(env, var, fallback);
    if (!base) return std::nullopt;
    return sub.empty() ? under(*base, env.identifier) : under(*base, env.identifier + "/" + std::string(sub));
  };
  switch (dir) {
    case BaseDirectory::AppData:
    case BaseDirectory::AppLocalData: return app("XDG_DATA_HOME", ".local/share");
    case BaseDirectory::AppConfig: return app("XDG_CONFIG_HOME", ".config");
    case BaseDirectory::AppCache: return app("XDG_CACHE_HOME", ".cache");
    case BaseDirectory::AppLog: return app("XDG_STATE_HOME", ".local/state", "logs");
    case BaseDirectory::Desktop: return user_dir(env, "DESKTOP", "Desktop");
    case BaseDirectory::Documents: return user_dir(env, "DOCUMENTS", "Documents");
    // The key is spelled as in user-dirs.dirs, where it is singular, unlike the default folder's
    // name.
    case BaseDirectory::Downloads: return user_dir(env, "DOWNLOAD", "Downloads");
    case BaseDirectory::Pictures: return user_dir(env, "PICTURES", "Pictures");
    case BaseDirectory::Audio: return user_dir(env, "MUSIC", "Music");
    case BaseDirectory::Video: return user_dir(env, "VIDEOS", "Videos");
    case BaseDirectory::Public: return user_dir(env, "PUBLICSHARE", "Public");
    case BaseDirectory::Templates: return user_dir(env, "TEMPLATES", "Templates");
    case BaseDirectory::Fonts: {
      auto data = xdg_base(env, "XDG_DATA_HOME", ".local/share");
      return data ? std::optional(under(*data, "fonts")) : std::nullopt;
    }
    // No fallback under home: without an absolute XDG_RUNTIME_DIR there is no value.
    case BaseDirectory::Runtime: return absolute_env(env, "XDG_RUNTIME_DIR");
    case BaseDirectory::Executable: return xdg_base(env, "XDG_BIN_HOME", ".local/bin");
    default: return std::nullopt;
  }
}

std::optional<std::string> macos_dir(BaseDirectory dir, const DirectoryEnv& env) {
  auto h = home(env);
  if (!h) return std::nullopt;
  switch (dir) {
    // These three share one folder on macOS, so files of the same name written through two of them
    // are the same file.
    case BaseDirectory::AppData:
    case BaseDirectory::AppLocalData:
    case BaseDirectory::AppConfig: return under(*h, "Library/Application Support/" + env.identifier);
    case BaseDirectory::AppCache: return under(*h, "Library/Caches/" + env.identifier);
    case BaseDirectory::AppLog: return under(*h, "Library/Logs/" + env.identifier);
    case BaseDirectory::Desktop: return under(*h, "Desktop");
    case BaseDirectory::Documents: return under(*h, "Documents");
    case BaseDirectory::Downloads: return under(*h, "Downloads");
    case BaseDirectory::Pictures: return under(*h, "Pictures");
    case BaseDirectory::Audio: return under(*h, "Music");
    case BaseDirectory::Video: return under(*h, "Movies");
    case BaseDirectory::Public: return under(*h, "Public");
    case BaseDirectory::Fonts: return under(*h, "Library/Fonts");
    default: return std::nullopt;  // no runtime, templates or executables folder of the user's
  }
}

}  // namespace

// The index is not checked: `dir` must be one of the enumerators, which is what the two lookups
// below return.
std::string_view base_directory_name(BaseDirectory dir) { return kNames[static_cast<int>(dir) - 1]; }

std::optional<BaseDirectory> base_directory_named(std::string_view name) {
  for (int i = 0; i < kLastBaseDirectory; ++i)
    if (kNames[i] == name) return static_cast<BaseDirectory>(i + 1);
  return std::nullopt;
}

// The range is checked on the 64-bit number, because the enum is one byte wide: 257 would
// otherwise wrap to 1 and mean Home.
std::optional<BaseDirectory> base_directory_numbered(std::int64_t number) {
  if (number < 1 || number > kLastBaseDirectory) return std::nullopt;
  return static_cast<BaseDirectory>(number);
}

Result<std::string> resolve_base_directory(BaseDirectory dir, const DirectoryEnv& env) {
  std::optional<std::string> out;
  switch (dir) {
    case BaseDirectory::Home: out = home(env); break;
    case BaseDirectory::Temp: out = env.temp.empty() ? std::nullopt : std::optional(env.temp); break;
    case BaseDirectory::Resource: {
      // What the application ships lies beside its executable.
      auto exe = env.executable ? env.executable() : Result<std::string>(fail("unknown"));
      if (!exe) return fail(no_value(dir) + ": cannot find the executable: " + exe.error());
      out = posix_path::dirname(*exe);
      break;
    }
    // Home, Temp and Resource never get this far, so neither layout function has a case for them.
    default: out = env.folders == platform::FolderLayout::Library ? macos_dir(dir, env) : linux_dir(dir, env);
  }
  if (!out) return fail(no_value(dir));
  return *out;
}

std::map<std::string, std::string> parse_user_dirs(std::string_view text, std::string_view home) {
  std::map<std::string, std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // For a last line without a newline this is one past the end of the text, which ends the loop.
    start = end + 1;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (!line.starts_with("XDG_")) continue;  // comments and anything else
    auto eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    // The line starts with "XDG_", so `eq` is at least 4 and the length cannot wrap.
    std::string_view key = line.substr(4, eq - 4);
    if (!key.ends_with("_DIR")) continue;
    key.remove_suffix(4);
    std::string_view value = line.substr(eq + 1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r')) value.remove_suffix(1);
    // A lone quote is both front and back; the size test refuses it before size() - 2 could wrap.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
    value = value.substr(1, value.size() - 2);
    std::string path;
    if (value.starts_with("$HOME")) {
      std::string_view rest = value.substr(5);
      // "$HOMEWORK/x" is another variable, not a path under home.
      if (!rest.empty() && rest.front() != '/') continue;
      // Home goes into `path` before the unescaping loop, so a backslash in home's own name is
      // kept as it is.
      path = std::string(home);
      value = rest;
    } else if (!value.starts_with("/")) {
      continue;  // only "$HOME/…" and absolute paths are allowed
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
      // A backslash stands for the character after it; one at the very end has none and is kept.
      if (value[i] == '\\' && i + 1 < value.size()) ++i;
      path += value[i];
    }
    out[std::string(key)] = clean(path);
  }
  return out;
}

// The layout, identifier and temp folder are fixed here, while the functions look at the process
// when they are called, so a later change to HOME is seen.
DirectoryEnv DirectoryEnv::current(std::string identifier) {
  DirectoryEnv env;
  env.folders = platform::this_platform().folder_layout;
  env.identifier = std::move(identifier);
  env.getenv = [](const char* name) -> std::optional<std::string> {
    const char* v = ::getenv(name);
    // A variable set to nothing counts as unset.
    if (!v || !*v) return std::nullopt;
    return std::string(v);
  };
  env.read_file = [](const std::string& path) -> std::optional<std::string> {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  };
  env.account_home = []() -> std::optional<std::string> {
    const passwd* pw = ::getpwuid(::getuid());
    if (!pw || !pw->pw_dir) return std::nullopt;
    // Copied at once, since a later getpwuid may overwrite the record.
    return std::string(pw->pw_dir);
  };
  env.executable = []() -> Result<std::string> {
    auto p = platform::executable_path();
    if (!p) return fail(p.error());
    return p->string();
  };
  std::error_code ec;
  auto temp = std::filesystem::temp_directory_path(ec);
  // On failure `temp` stays empty, which resolve_base_directory reports as a folder without a
  // value.
  if (!ec) env.temp = clean(temp.string());
  return env;
}

}  // namespace zuvo::runtime::core
