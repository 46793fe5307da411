/*
 * Saves the old values before changing the environment, and puts them back before deleting the
 * folder. The environment belongs to the whole process, so instances that overlap must end in the
 * reverse order of their creation.
 */
#pragma once
// Points $HOME at a fresh folder for one test (and clears $XDG_CONFIG_HOME); restores both after.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace zuvo::testing {

class TempHome {
 public:
  TempHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zuvo-home-XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so it needs the string's own writable
    // buffer.
    path_ = ::mkdtemp(pattern.data());
    save("HOME", home_);
    save("XDG_CONFIG_HOME", xdg_);
    ::setenv("HOME", path_.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
  }
  ~TempHome() {
    restore("HOME", home_);
    restore("XDG_CONFIG_HOME", xdg_);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  static void save(const char* name, std::optional<std::string>& into) {
    if (const char* v = ::getenv(name)) into = v;
  }
  static void restore(const char* name, const std::optional<std::string>& value) {
    // An empty optional means the variable was not set, which differs from set to an empty string.
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  std::filesystem::path path_;
  std::optional<std::string> home_, xdg_;
};

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace zuvo::testing
