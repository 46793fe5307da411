#pragma once
// The app's side of rendering: each SVG document goes to a render worker process (worker_main.cpp)
// held to the bounds of limits.hpp, so that no document can crash, hang or exhaust the app. Idle
// workers are kept for the next copy (a new worker costs about 30 ms to start and load fonts) and
// end themselves after a minute.
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "clipboard/render/render.hpp"
#include "base/result.hpp"

namespace zuvo::process {
class ChildProcess;
}

namespace zuvo::clipboard {

// A render stopped at its processor or wall-clock bound.
inline constexpr std::string_view kRenderTooSlow = "Failed to parse SVG: the drawing takes more than {} s to render";
// A worker that ended without an answer: out of memory or stack, or a fault in the libraries.
inline constexpr std::string_view kRenderStopped = "Failed to allocate pixmap for SVG render";
inline constexpr std::string_view kRendererUnavailable = "Failed to parse SVG: the renderer cannot start: {}";

class RenderWorkerPool {
 public:
  // `program` is the worker executable; at most `max_workers` renders run at once.
  RenderWorkerPool(std::filesystem::path program, unsigned max_workers);
  RenderWorkerPool(const RenderWorkerPool&) = delete;
  RenderWorkerPool& operator=(const RenderWorkerPool&) = delete;
  ~RenderWorkerPool();

  // Any thread; blocks while the render runs (at most the wall-clock bound once a worker is free).
  // Fails with the exact message the page sees.
  Result<RenderedLogo> render(std::string_view svg_text);

 private:
  struct Worker;
  struct Idle {
    std::unique_ptr<Worker> worker;
    std::chrono::steady_clock::time_point since;
  };

  Result<std::unique_ptr<Worker>> take();
  void give_back(std::unique_ptr<Worker> worker);

  const std::filesystem::path program_;
  const unsigned max_workers_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<Idle> idle_;
  unsigned busy_ = 0;
};

// The worker executable's file name; it is installed beside the app.
inline constexpr std::string_view kRenderWorkerName = "zuvo-render-worker";
// Only ever the worker installed beside the running executable, never one found on the search path.
Result<std::filesystem::path> render_worker_beside_this_program();

// The render step as the app runs it: in a worker beside the running executable.
Result<RenderedLogo> render_svg_isolated(std::string_view svg_text);

}  // namespace zuvo::clipboard
