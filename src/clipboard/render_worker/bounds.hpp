#pragma once
// The bounds a render runs under (limits.hpp), applied to the calling process: the render worker
// holds itself to them, and so does `zuvoctl render-svg`, which renders one file and ends.
namespace zuvo::clipboard {

// Private memory (heap and writable mappings, not read-only mapped fonts) and no core files.
// For the rest of the process's life.
void hold_process_to_render_bounds();

// Keeps large blocks (canvases, filter surfaces) in the heap once freed, for the next one, instead
// of mapping and unmapping each: most of a filter-heavy render's time went to the kernel zeroing
// fresh pages (the heaviest logo of the benchmark corpus: 3.3 s, 1.1 s of it in the kernel, and
// 0.7 s with blocks kept). The heap stays within the memory bound.
void keep_freed_memory_for_reuse();
// Hands what is kept that way back to the system, for a process about to sit idle.
void release_kept_memory();

// Processor time of one render: past it SIGPROF arrives, whose default action ends the process.
void arm_render_cpu_bound();
void disarm_render_cpu_bound();

}  // namespace zuvo::clipboard
