/*
 * Gives platform tests file and environment state that is put back when the owning object goes out
 * of scope. Files go below a Scratch folder through its slash operator, and error_or turns a
 * result into plain text for comparison.
 */
#pragma once
// A folder of the test's own, files written into it, and one environment variable set for a while.
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace zuvo::platform::test {

class Scratch {
 public:
  Scratch() {
    // mkdtemp writes the chosen name over the six X's, so the pattern must be a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "zuvo-platform-test-XXXXXX").string();
    // Symbolic links in the temporary path are resolved here, so paths built from it compare equal
    // to resolved ones.
    if (::mkdtemp(pattern.data())) path_ = std::filesystem::canonical(pattern);
  }
  ~Scratch() {
    // The error_code overload reports failure without a filesystem_error, which must not leave a
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would remove the same folder a second time, while the other object still uses it.
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline void write_file(const std::filesystem::path& path, const std::string& content, mode_t mode = 0644) {
  std::filesystem::create_directories(path.parent_path());
  // The unnamed stream closes at the end of this statement, so the content is written out before
  // the mode is set. chmod then applies the exact mode, whatever the umask.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
  ::chmod(path.c_str(), mode);
}

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    // The old value is copied before setenv, which may invalidate getenv's pointer. An unset
    // variable leaves old_ empty and is unset again at the end.
    if (const char* old = ::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Just the pointer is kept, so the name must outlive this object; a string literal does.
  const char* name_;
  std::optional<std::string> old_;
};

// The failure's text, or `otherwise` on success.
template <class Expected>
std::string error_or(const Expected& result, const std::string& otherwise) {
  return result ? otherwise : result.error();
}

}  // namespace zuvo::platform::test
