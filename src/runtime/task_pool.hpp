#pragma once
// A fixed set of worker threads for slow work (clipboard, updates). Tasks that block on child
// processes or the network are expected, so there are always several workers.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zuvo::runtime {

class TaskPool {
 public:
  explicit TaskPool(unsigned workers = 4);
  ~TaskPool();
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  // Any thread.
  void spawn(std::function<void()> task);
  // Blocks until no task is queued or running. For tests and orderly shutdown, never the UI thread.
  void wait_idle();
  // Runs what is queued, then ends the workers and waits for them. Tasks spawned afterwards never run.
  void shutdown();

 private:
  void work(std::stop_token stop);

  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> queue_;
  unsigned running_ = 0;
  bool stopped_ = false;
  std::vector<std::jthread> workers_;
};

}  // namespace zuvo::runtime
