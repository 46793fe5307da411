// zuvoctl render-svg IN.svg OUT.png OUT.pdf: the clipboard's render step on a file, with the same
// bounds and messages as the copy commands; on failure the message on stderr and exit status 1.
// It renders in its own process, held to the render worker's bounds, rather than starting a
// worker: this process exists for one render, and a second process start would double its cost.
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#include "clipboard/render/render.hpp"
#include "clipboard/render_worker/bounds.hpp"
#include "clipboard/render_worker/limits.hpp"
#include "clipboard/render_worker/worker_pool.hpp"
#include "command.hpp"
#include "base/text.hpp"

namespace zuvoctl {
namespace {

std::optional<std::string> read_file(std::string_view path) {
  std::ifstream in{std::string(path), std::ios::binary};
  if (!in) return std::nullopt;
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return bytes;
}

bool write_file(std::string_view path, const std::string& bytes) {
  std::ofstream out{std::string(path), std::ios::binary | std::ios::trunc};
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

// What the copy commands answer when the worker ends the same way, written from the signal
// handler (only write and _exit are safe there), so the texts are made beforehand.
std::string too_slow_line;
std::string stopped_line;

void say_and_exit(int signal) {
  const std::string& line = signal == SIGPROF ? too_slow_line : stopped_line;
  (void)!::write(STDERR_FILENO, line.data(), line.size());
  ::_exit(1);
}

void install_last_words() {
  namespace wl = zuvo::clipboard::worker_limits;
  too_slow_line = zuvo::fill(zuvo::clipboard::kRenderTooSlow, {std::to_string(wl::kCpuTime.count())}) + "\n";
  stopped_line = std::string(zuvo::clipboard::kRenderStopped) + "\n";
  // A stack overflow leaves no stack to run the handler on.
  static std::array<char, 64 * 1024> alternate_stack;
  stack_t stack{};
  stack.ss_sp = alternate_stack.data();
  stack.ss_size = alternate_stack.size();
  (void)::sigaltstack(&stack, nullptr);
  struct sigaction action{};
  action.sa_handler = say_and_exit;
  action.sa_flags = SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGPROF, SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE}) (void)::sigaction(signal, &action, nullptr);
}

}  // namespace

int run_render_svg(std::span<const std::string_view> args) {
  if (args.size() != 3) return kUsageError;
  const auto svg = read_file(args[0]);
  if (!svg) {
    std::cerr << "zuvoctl: cannot read " << args[0] << "\n";
    return 1;
  }
  install_last_words();
  zuvo::clipboard::hold_process_to_render_bounds();
  zuvo::clipboard::keep_freed_memory_for_reuse();
  zuvo::clipboard::arm_render_cpu_bound();
  const auto rendered = zuvo::clipboard::render_svg_to_png_and_pdf(*svg);
  zuvo::clipboard::disarm_render_cpu_bound();
  if (!rendered) {
    std::cerr << rendered.error() << "\n";
    return 1;
  }
  for (const auto& [path, bytes] : {std::pair{args[1], &rendered->png}, std::pair{args[2], &rendered->pdf}}) {
    if (!write_file(path, *bytes)) {
      std::cerr << "zuvoctl: cannot write " << path << "\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace zuvoctl
