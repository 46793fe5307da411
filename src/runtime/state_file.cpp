/*
 * Works out where a state file lives and writes it, making its folder first when needed.
 */
#include "runtime/state_file.hpp"

#include <sys/stat.h>

#include <system_error>

#include "base/atomic_file.hpp"
#include "base/text.hpp"

namespace zuvo::runtime {
namespace {

constexpr std::string_view kCannotMakeFolder = "cannot make {}: {}";

}  // namespace

std::filesystem::path state_file_path(const char* xdg_state_home, const char* home, std::string_view identifier,
                                      std::string_view name) {
  std::filesystem::path base;
  // Testing the first character also rules out an empty string. With no XDG folder and home
  // "/home/u", identifier "app" and name "zoom" give "/home/u/.local/state/app/zoom".
  if (xdg_state_home && xdg_state_home[0] == '/')
    base = xdg_state_home;
  else if (home && home[0] == '/')
    base = std::filesystem::path(home) / ".local" / "state";
  else
    return {};
  return base / std::string(identifier) / std::string(name);
}

std::optional<std::string> write_state_file(const std::filesystem::path& file, std::string_view text) {
  const auto folder = file.parent_path();
  std::error_code ec;
  // An existing folder keeps its permissions; chmod runs only after the folder was missing, and on
  // the last folder of the path alone.
  if (!std::filesystem::is_directory(folder, ec)) {
    std::filesystem::create_directories(folder, ec);
    if (ec) return fill(kCannotMakeFolder, {folder.string(), ec.message()});
    // What the app remembers of the user's session is theirs alone.
    ::chmod(folder.c_str(), 0700);
  }
  if (auto st = write_file_atomically(file, text); !st) return st.error();
  return std::nullopt;
}

}  // namespace zuvo::runtime
