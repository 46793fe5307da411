// zuvo-render-worker: renders SVG documents for the app, one request at a time, on its standard
// input and output (protocol.hpp). It holds itself to the bounds of limits.hpp before it reads
// anything, so a document that exhausts memory, stack or time ends this process, never the app.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <string_view>

#include "clipboard/render/limits.hpp"
#include "clipboard/render/render.hpp"
#include "clipboard/render_worker/bounds.hpp"
#include "clipboard/render_worker/limits.hpp"
#include "clipboard/render_worker/protocol.hpp"

namespace {

namespace wl = zuvo::clipboard::worker_limits;
namespace wp = zuvo::clipboard::worker_protocol;

// Exit statuses the app tells apart from a render that was stopped.
constexpr int kIdleOrClosed = 0;
constexpr int kProtocolError = 2;
constexpr int kWriteError = 3;

// Nothing the libraries print belongs on the app's console, and descriptors the app left open by
// mistake are nothing of ours.
void detach_from_app() {
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null >= 0) {
    ::dup2(null, STDERR_FILENO);
    ::close(null);
  }
#if defined(ZUVO_HAVE_CLOSEFROM)
  ::closefrom(STDERR_FILENO + 1);
#endif
}

// True when a request (or the end of input) is there within `wait`.
bool input_within(std::chrono::milliseconds wait) {
  pollfd polled{STDIN_FILENO, POLLIN, 0};
  for (;;) {
    const int ready = ::poll(&polled, 1, static_cast<int>(wait.count()));
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

// Copies often come in bursts; memory kept for the next render goes back to the system once the
// worker has sat idle for a moment.
bool wait_for_request() {
  if (input_within(wl::kWorkerReleaseMemory)) return true;
  zuvo::clipboard::release_kept_memory();
  return input_within(wl::kWorkerIdleExit - wl::kWorkerReleaseMemory);
}

bool read_exact(char* out, std::size_t size) {
  while (size > 0) {
    const ssize_t got = ::read(STDIN_FILENO, out, size);
    if (got > 0) {
      out += got;
      size -= static_cast<std::size_t>(got);
    } else if (got == 0 || errno != EINTR) {
      return false;
    }
  }
  return true;
}

bool write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (put > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(put));
    } else if (put == 0 || errno != EINTR) {
      return false;
    }
  }
  return true;
}

bool answer_failure(std::string_view message) {
  if (message.size() > wl::kMaxMessageBytes) message = message.substr(0, wl::kMaxMessageBytes);
  return write_all(std::string(1, wp::kFailed)) && write_all(wp::encode_length(message.size())) &&
         write_all(message);
}

bool answer(const zuvo::Result<zuvo::clipboard::RenderedLogo>& rendered) {
  if (!rendered) return answer_failure(rendered.error());
  // Checked here, where the sizes are known, so the app never takes in more than it allows.
  if (rendered->png.size() > wl::kMaxPngBytes)
    return answer_failure("Failed to encode PNG: the picture is larger than " + std::to_string(wl::kMaxPngBytes) +
                          " bytes");
  if (rendered->pdf.size() > wl::kMaxPdfBytes)
    return answer_failure("Failed to generate PDF: the document is larger than " +
                          std::to_string(wl::kMaxPdfBytes) + " bytes");
  return write_all(std::string(1, wp::kRendered)) && write_all(wp::encode_length(rendered->png.size())) &&
         write_all(rendered->png) && write_all(wp::encode_length(rendered->pdf.size())) && write_all(rendered->pdf);
}

}  // namespace

int main() {
  detach_from_app();
  zuvo::clipboard::hold_process_to_render_bounds();
  zuvo::clipboard::keep_freed_memory_for_reuse();
  for (;;) {
    if (!wait_for_request()) return kIdleOrClosed;
    std::string header(wp::kLengthBytes, '\0');
    if (!read_exact(header.data(), header.size())) return kIdleOrClosed;
    const auto length = wp::decode_length(header);
    if (length > zuvo::clipboard::limits::kMaxInputBytes) return kProtocolError;
    std::string svg(static_cast<std::size_t>(length), '\0');
    if (!read_exact(svg.data(), svg.size())) return kProtocolError;
    zuvo::clipboard::arm_render_cpu_bound();
    const auto rendered = zuvo::clipboard::render_svg_to_png_and_pdf(svg);
    zuvo::clipboard::disarm_render_cpu_bound();
    if (!answer(rendered)) return kWriteError;
  }
}
