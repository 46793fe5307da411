/*
 * Lends worker processes to rendering threads and speaks the app's half of the length-prefixed
 * conversation with them. A render takes a slot and a worker, reused or newly started, sends the
 * request and reads the answer under one deadline, then gives the slot back, along with the worker
 * only if the whole answer was read. The mutex guards the idle list and the busy count; starting a
 * process and talking to it happen outside the lock, so one slow worker does not hold up other
 * threads. Each successful take needs one give_back, or its slot is lost.
 */
#include "clipboard/render_worker/worker_pool.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>

#include <cerrno>
#include <new>
#include <optional>

#include "clipboard/render/limits.hpp"
#include "clipboard/render/prescan.hpp"
#include "clipboard/render_worker/limits.hpp"
#include "clipboard/render_worker/protocol.hpp"
#include "base/text.hpp"
#include "platform/platform.hpp"
#include "process/child_process.hpp"
#include "process/os_error.hpp"
#include "process/pipe_write.hpp"

namespace zuvo::clipboard {

namespace wl = worker_limits;
namespace wp = worker_protocol;
using Clock = std::chrono::steady_clock;

// Defined here, so the header can do with a forward declaration of ChildProcess.
struct RenderWorkerPool::Worker {
  process::ChildProcess child;
};

namespace {

// closed means the worker's end of the pipe is gone and timed_out that the deadline passed; render
// tells these two apart from failed to choose between a retry and a message.
enum class Io { done, closed, timed_out, failed };

// The time left is worked out anew on each pass, so interrupted polls cannot stretch the wait
// beyond the deadline.
Io wait_until_ready(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    // Rounded up, so 0.3 ms left polls for 1 ms instead of counting as already timed out.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return Io::timed_out;
    pollfd polled{fd, events, 0};
    const int ready = ::poll(&polled, 1, static_cast<int>(left.count()));
    if (ready > 0) return Io::done;  // a hang-up or error is reported by the read or write itself
    if (ready < 0 && errno != EINTR) return Io::failed;
  }
}

// Writes first and waits only when the pipe is full, so the deadline is looked at only when no
// progress can be made.
Io write_all(int fd, std::string_view bytes, Clock::time_point deadline) {
  while (!bytes.empty()) {
    const auto put = process::write_to_pipe(fd, bytes);
    if (put) {
      bytes.remove_prefix(*put);
      continue;
    }
    if (put.error() == EINTR) continue;
    if (put.error() == EPIPE) return Io::closed;
    if (put.error() != EAGAIN && put.error() != EWOULDBLOCK) return Io::failed;
    if (const auto ready = wait_until_ready(fd, POLLOUT, deadline); ready != Io::done) return ready;
  }
  return Io::done;
}

Io read_exact(int fd, char* out, std::size_t size, Clock::time_point deadline) {
  while (size > 0) {
    const ssize_t got = ::read(fd, out, size);
    if (got > 0) {
      out += got;
      size -= static_cast<std::size_t>(got);
      continue;
    }
    // End of input counts as closed even when part of the block has already arrived.
    if (got == 0) return Io::closed;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return Io::failed;
    if (const auto ready = wait_until_ready(fd, POLLIN, deadline); ready != Io::done) return ready;
  }
  return Io::done;
}

Io read_block(int fd, std::size_t limit, std::string& out, Clock::time_point deadline) {
  std::string header(wp::kLengthBytes, '\0');
  if (const auto io = read_exact(fd, header.data(), header.size(), deadline); io != Io::done) return io;
  const auto length = wp::decode_length(header);
  // Checked before the buffer is sized, so a wrong length from the worker cannot make the app
  // allocate more than the limit.
  if (length > limit) return Io::failed;
  out.assign(static_cast<std::size_t>(length), '\0');
  return read_exact(fd, out.data(), out.size(), deadline);
}

void make_nonblocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// Quotes the processor-time bound even when it was the wall-clock deadline that ran out.
std::string too_slow() { return fill(kRenderTooSlow, {std::to_string(wl::kCpuTime.count())}); }

// How one conversation ended, when it gave no answer.
struct Stopped {
  Io io;
  bool answer_started;
};

}  // namespace

// Zero becomes one, because with no slots at all take would wait forever.
RenderWorkerPool::RenderWorkerPool(std::filesystem::path program, unsigned max_workers)
    : program_(std::move(program)), max_workers_(max_workers == 0 ? 1 : max_workers) {}

// Defined where Worker is complete, as destroying the idle entries requires.
RenderWorkerPool::~RenderWorkerPool() = default;

Result<std::unique_ptr<RenderWorkerPool::Worker>> RenderWorkerPool::take() {
  std::vector<Idle> stale;  // ended outside the lock: reaping waits for the worker to go
  std::unique_ptr<Worker> reused;
  {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [this] { return busy_ < max_workers_; });
    // The slot is claimed under the same lock as the check, before any process is started, so
    // concurrent callers cannot exceed max_workers_.
    ++busy_;
    const auto now = Clock::now();
    // give_back appends, so the back is the most recently used worker. If that one is too old, the
    // others are older still, and the loop moves them all to stale.
    while (!idle_.empty()) {
      Idle entry = std::move(idle_.back());
      idle_.pop_back();
      if (now - entry.since < wl::kPoolIdleReuse) {
        reused = std::move(entry.worker);
        break;
      }
      stale.push_back(std::move(entry));
    }
  }
  stale.clear();
  if (reused) return reused;
  const std::vector<std::string> no_arguments;
  auto child = process::ChildProcess::start(program_.string(), no_arguments, process::ChildInput::pipe,
                                            process::ChildOutput::capture);
  if (!child) {
    // Without this, failed starts would use up the slots until every later take blocked.
    give_back(nullptr);
    return fail(fill(kRendererUnavailable, {child.error()}));
  }
  // With blocking descriptors a stalled worker would hold the thread inside read or write, and the
  // deadline would never be checked.
  make_nonblocking(child->input_descriptor());
  make_nonblocking(child->output_descriptor());
  return std::make_unique<Worker>(Worker{std::move(*child)});
}

void RenderWorkerPool::give_back(std::unique_ptr<Worker> worker) {
  {
    std::lock_guard lock(mutex_);
    --busy_;
    // Busy and idle workers together never outnumber max_workers_, so there is always room.
    if (worker) idle_.push_back(Idle{std::move(worker), Clock::now()});
  }
  freed_.notify_one();
}

Result<RenderedLogo> RenderWorkerPool::render(std::string_view svg_text) {
  // The pre-scan's own first check, answered here so that an oversized document is not copied
  // into a worker only to be refused there.
  if (svg_text.size() > limits::kMaxInputBytes) {
    const auto refused = prescan_svg(svg_text);
    return fail("Failed to parse SVG: " + (refused ? std::string("too large") : refused.error()));
  }
  try {
    // A worker that went away between two copies (ended by the system, say) is replaced once;
    // a worker that took the request and then stopped is the document's doing.
    for (int attempt = 0;; ++attempt) {
      auto worker = take();
      if (!worker) return fail(worker.error());
      auto& child = (*worker)->child;
      // Set after take, so waiting for a free slot does not count, and a retry gets the full time
      // again.
      const auto deadline = Clock::now() + wl::kWallTime;
      std::optional<Stopped> stopped;
      Io io = write_all(child.input_descriptor(), wp::encode_length(svg_text.size()), deadline);
      if (io == Io::done) io = write_all(child.input_descriptor(), svg_text, deadline);
      char kind = 0;
      if (io == Io::done) io = read_exact(child.output_descriptor(), &kind, 1, deadline);
      if (io != Io::done) stopped = Stopped{io, false};

      Result<RenderedLogo> answer = fail(std::string(kRenderStopped));
      if (!stopped && kind == wp::kRendered) {
        RenderedLogo logo;
        io = read_block(child.output_descriptor(), wl::kMaxPngBytes, logo.png, deadline);
        if (io == Io::done) io = read_block(child.output_descriptor(), wl::kMaxPdfBytes, logo.pdf, deadline);
        if (io == Io::done) answer = std::move(logo);
        else stopped = Stopped{io, true};
      } else if (!stopped && kind == wp::kFailed) {
        std::string message;
        io = read_block(child.output_descriptor(), wl::kMaxMessageBytes, message, deadline);
        if (io == Io::done) answer = fail(std::move(message));
        else stopped = Stopped{io, true};
      } else if (!stopped) {
        stopped = Stopped{Io::failed, true};
      }

      if (!stopped) {
        // Only a worker whose answer was read to its end may be reused; leftover bytes would be
        // taken for the start of the next answer.
        give_back(std::move(*worker));
        return answer;
      }
      // No usable answer: this worker is done for. Kill it (it may still be running past its
      // bound) and read how it ended.
      child.kill_now();
      const auto ended = child.finish();
      // Releases the slot before a possible retry: with one slot, the next take would otherwise
      // wait for this very call.
      give_back(nullptr);
      const bool killed_by_us = stopped->io == Io::timed_out;
      // SIGPROF is the signal of the profiling timer, which counts processor time, so a worker
      // ended by it is reported as too slow.
      const bool cpu_bound = ended && ended->status.signal == SIGPROF;
      // The worker exits with 0 only while it has no complete request header; later failures give
      // other statuses. So 0 with a closed pipe and no answer means the document was never looked
      // at and can be sent again.
      const bool left_before_request = !stopped->answer_started && stopped->io == Io::closed && ended &&
                                       ended->status.code == 0;
      if (left_before_request && attempt == 0) continue;
      if (killed_by_us || cpu_bound) return fail(too_slow());
      return fail(std::string(kRenderStopped));
    }
  } catch (const std::bad_alloc&) {
    return fail(std::string(kRenderStopped));
  }
}

Result<std::filesystem::path> render_worker_beside_this_program() {
  auto executable = platform::executable_path();
  if (!executable) return fail(executable.error());
  return executable->parent_path() / kRenderWorkerName;
}

Result<RenderedLogo> render_svg_isolated(std::string_view svg_text) {
  // Looked up once, on first use; a failure is kept too and reported by every later call.
  static const Result<std::filesystem::path> program = render_worker_beside_this_program();
  if (!program) return fail(fill(kRendererUnavailable, {program.error()}));
  // Never destroyed: pool threads may still be rendering while the process ends, and workers
  // end by themselves when the app's end closes their input.
  static RenderWorkerPool* const pool = new RenderWorkerPool(*program, wl::kMaxWorkers);
  return pool->render(svg_text);
}

}  // namespace zuvo::clipboard
