#include "process/pipe_write.hpp"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

namespace zuvo::process {

#if defined(F_SETNOSIGPIPE)

void stop_sigpipe_on(int fd) { ::fcntl(fd, F_SETNOSIGPIPE, 1); }

std::expected<std::size_t, int> write_to_pipe(int fd, std::string_view data) {
  const ssize_t written = ::write(fd, data.data(), data.size());
  if (written < 0) return std::unexpected(errno);
  return static_cast<std::size_t>(written);
}

#else

void stop_sigpipe_on(int) {}

namespace {

// A write to a pipe without a reader raises SIGPIPE on the writing thread, even when it still
// took some bytes. Blocking it for the write keeps it pending on this thread only; it is then taken
// off the pending set, unless one was already pending before the write, which is someone else's.
class SigpipeHeld {
 public:
  SigpipeHeld() {
    sigemptyset(&sigpipe_);
    sigaddset(&sigpipe_, SIGPIPE);
    was_pending_ = sigpipe_pending();
    pthread_sigmask(SIG_BLOCK, &sigpipe_, &previous_);
  }
  SigpipeHeld(const SigpipeHeld&) = delete;
  SigpipeHeld& operator=(const SigpipeHeld&) = delete;
  ~SigpipeHeld() {
    if (!was_pending_ && sigpipe_pending()) {
      const timespec no_wait{};
      while (sigtimedwait(&sigpipe_, nullptr, &no_wait) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }

 private:
  static bool sigpipe_pending() {
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    return sigismember(&pending, SIGPIPE) == 1;
  }
  sigset_t sigpipe_;
  sigset_t previous_;
  bool was_pending_ = false;
};

}  // namespace

std::expected<std::size_t, int> write_to_pipe(int fd, std::string_view data) {
  int error = 0;
  ssize_t written = 0;
  {
    SigpipeHeld held;
    written = ::write(fd, data.data(), data.size());
    if (written < 0) error = errno;
  }
  if (written < 0) return std::unexpected(error);
  return static_cast<std::size_t>(written);
}

#endif

}  // namespace zuvo::process
