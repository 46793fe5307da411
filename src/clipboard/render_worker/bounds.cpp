#include "clipboard/render_worker/bounds.hpp"

#if defined(ZUVO_HAVE_MALLOPT)
#include <malloc.h>
#endif
#include <sys/resource.h>
#include <sys/time.h>

#include "clipboard/render/limits.hpp"
#include "clipboard/render_worker/limits.hpp"

namespace zuvo::clipboard {
namespace {

namespace wl = worker_limits;

void limit(int resource, rlim_t value) {
  rlimit bound{};
  // A lower hard limit set by whoever started us stays: it cannot be raised, only kept.
  if (::getrlimit(resource, &bound) == 0 && bound.rlim_max != RLIM_INFINITY && bound.rlim_max < value) return;
  bound.rlim_cur = value;
  bound.rlim_max = value;
  (void)::setrlimit(resource, &bound);
}

}  // namespace

void hold_process_to_render_bounds() {
#if defined(RLIMIT_DATA)
  // Counts the heap and every private writable mapping (Linux 4.7 and later), but not the font
  // files that fontconfig and FreeType map read-only.
  limit(RLIMIT_DATA, wl::kWorkerMemoryBytes);
#endif
  // A hostile document that crashes the render must not leave a core file behind each time.
  limit(RLIMIT_CORE, 0);
}

void keep_freed_memory_for_reuse() {
#if defined(ZUVO_HAVE_MALLOPT)
  // Blocks up to the largest canvas come from the heap, and freed memory is not trimmed from its
  // top between them; both settings also turn off glibc's own adjustment of the mmap threshold.
  (void)::mallopt(M_MMAP_THRESHOLD, static_cast<int>(limits::kMaxCanvasBytes));
  (void)::mallopt(M_TRIM_THRESHOLD, static_cast<int>(wl::kWorkerMemoryBytes));
#endif
}

void release_kept_memory() {
#if defined(ZUVO_HAVE_MALLOPT)
  (void)::malloc_trim(0);
#endif
}

void arm_render_cpu_bound() {
  // ITIMER_PROF counts user and system time of every thread of the process.
  itimerval timer{};
  timer.it_value.tv_sec = static_cast<time_t>(wl::kCpuTime.count());
  (void)::setitimer(ITIMER_PROF, &timer, nullptr);
}

void disarm_render_cpu_bound() {
  const itimerval off{};
  (void)::setitimer(ITIMER_PROF, &off, nullptr);
}

}  // namespace zuvo::clipboard
