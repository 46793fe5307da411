#pragma once
// The owners of what C libraries and the system hand out: a handle with the function that releases
// it, and a file descriptor. Each is released exactly once, by its owner; nothing is freed by hand.
#include <unistd.h>

#include <memory>
#include <utility>

namespace zuvo {

template <auto Release>
struct ReleaseWith {
  template <class T>
  void operator()(T* handle) const {
    Release(handle);
  }
};

// COwner<cairo_t, cairo_destroy>: a cairo context destroyed with its owner. Each library's owners
// are a line each instead of a deleter type each.
template <class T, auto Release>
using COwner = std::unique_ptr<T, ReleaseWith<Release>>;

// Sole owner of one file descriptor.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) noexcept : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { reset(); }

  int get() const noexcept { return fd_; }
  explicit operator bool() const noexcept { return fd_ >= 0; }

  // A failed close still frees the descriptor, so it is not retried: a retry could close a
  // descriptor that another thread has been handed in the meantime.
  void reset() noexcept {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  }
  // Closes now and answers close's own outcome, for writers that must know their data reached the file.
  int close() noexcept { return fd_ >= 0 ? ::close(std::exchange(fd_, -1)) : 0; }

 private:
  int fd_ = -1;
};

}  // namespace zuvo
