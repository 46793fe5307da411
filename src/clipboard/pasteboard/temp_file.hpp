#pragma once
// The pasteboard writers hand their data to the tool through files. Each call gets files of its
// own, so calls running at the same time never write, read or remove each other's data.
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "base/result.hpp"

namespace zuvo::clipboard {

// TMPDIR when it is set and not empty, else the user's temporary folder as the system reports it.
std::filesystem::path clipboard_temp_dir();

// "zuvo_clip_<pid>_<n>_<random>": unique within the process through <n>, and not guessable from
// outside, so no earlier run with the same process id nor another user can occupy the name.
std::string new_call_stem();

class TempFile {
 public:
  // Creates `path` as a new file (an existing one, or a link, is an error), readable and writable
  // by the owner only, and writes `data` to it whole. On failure the file is gone again and the
  // error is the system's text.
  static Result<TempFile> write_new(std::filesystem::path path, std::string_view data);

  TempFile(TempFile&& other) noexcept : path_(std::exchange(other.path_, {})) {}
  TempFile& operator=(TempFile&&) = delete;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() { remove(); }

  const std::filesystem::path& path() const { return path_; }
  // Removal failures are not reported to anyone, so they are dropped here.
  void remove() noexcept;

 private:
  explicit TempFile(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
};

}  // namespace zuvo::clipboard
