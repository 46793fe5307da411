#pragma once
// Small helpers for the package tests: files, shell runs, and gzip + tar archives made in memory.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zuvo::updater::test {

struct ArchiveEntry {
  enum Kind { File, Dir, Symlink, Hardlink } kind = File;
  std::string path;
  std::string content;  // a file's bytes, or a link's target
  int mode = 0644;
};

std::vector<std::uint8_t> make_tar_gz(const std::vector<ArchiveEntry>& entries);
std::vector<std::uint8_t> make_plain_tar(const std::vector<ArchiveEntry>& entries);  // not compressed

void write_file(const std::filesystem::path& path, const std::string& content, int mode = 0644);
std::string read_file(const std::filesystem::path& path);
std::vector<std::uint8_t> bytes_of(const std::string& text);

// Runs `command` with /bin/sh; answers its exit status.
int sh(const std::string& command);

// A folder of its own in the temporary folder, removed afterwards.
class Scratch {
 public:
  Scratch();
  ~Scratch();
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace zuvo::updater::test

namespace zuvo::updater::test {

// The failure's text, or `otherwise` on success.
template <class Expected>
std::string error_or(const Expected& result, const std::string& otherwise) {
  return result ? otherwise : result.error();
}

}  // namespace zuvo::updater::test
