#pragma once
// What one render may cost. librsvg cannot be bounded from outside on every path (a chain of
// <use> elements overflows its stack, filter chains and huge embedded pictures take seconds and
// gigabytes), so renders run in a worker process that the operating system holds to these figures;
// whatever the document does, only the worker ends, and the copy fails with a message.
#include <chrono>
#include <cstddef>

namespace zuvo::clipboard::worker_limits {

// Processor time of one render. Real logos take 2-30 ms; the heaviest of the benchmark corpus (a
// design-tool export with 61 blurred filters) takes 0.5-0.8 s with freed blocks kept for reuse
// (bounds.hpp; 1.5-3.0 s without, about what rsvg-convert takes for it); the slowest documents the
// pre-scan lets through took 10-30 s.
inline constexpr std::chrono::seconds kCpuTime{3};
// Wall-clock time the app waits for one answer: the processor bound plus room for a machine that
// is busy with other work. A worker that is past it is killed.
inline constexpr std::chrono::seconds kWallTime{5};
// Heap and other private memory of the worker (RLIMIT_DATA). Idle it holds about 10 MiB; the
// heaviest logo of the benchmark corpus peaks near 50 MiB; a 4096 x 4096 canvas is 64 MiB.
inline constexpr std::size_t kWorkerMemoryBytes = 256u << 20;
// What an answer may carry back into the app, so that the app's own memory stays bounded too.
inline constexpr std::size_t kMaxPngBytes = 64u << 20;
inline constexpr std::size_t kMaxPdfBytes = 64u << 20;
inline constexpr std::size_t kMaxMessageBytes = 64u << 10;
// Renders at once; more wait for a free worker. Rendering is processor-bound, so more workers
// than this only share the same cores.
inline constexpr unsigned kMaxWorkers = 2;
// An idle worker ends itself after this long; the app stops handing work to an idle worker
// somewhat earlier, so that no request meets a worker on its way out.
inline constexpr std::chrono::seconds kWorkerIdleExit{60};
// An idle worker gives the memory it kept for the next render back to the system after this long.
inline constexpr std::chrono::seconds kWorkerReleaseMemory{1};
inline constexpr std::chrono::seconds kPoolIdleReuse{45};

}  // namespace zuvo::clipboard::worker_limits
