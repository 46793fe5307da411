#pragma once
// A fresh directory with a unique name in the system's temporary folder, removed with everything
// in it when its owner goes away.
#include <filesystem>
#include <string_view>
#include <utility>

#include "base/result.hpp"

namespace zuvo::updater {

class TempDir {
 public:
  // `prefix` starts the directory's name; the rest is made unique by mkdtemp. The path is
  // canonical (no link on the way to it), so that libarchive's link checks see no false alarm.
  static Result<TempDir> create(std::string_view prefix);
  // The same inside `parent` (for a move that cannot cross file systems).
  static Result<TempDir> create_in(const std::filesystem::path& parent, std::string_view prefix);

  TempDir(TempDir&& other) noexcept;
  TempDir& operator=(TempDir&&) = delete;
  TempDir(const TempDir&) = delete;
  ~TempDir();

  const std::filesystem::path& path() const { return path_; }
  // Gives the folder up: it is kept, and its path answered.
  std::filesystem::path release() { return std::exchange(path_, {}); }

 private:
  explicit TempDir(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
};

}  // namespace zuvo::updater
