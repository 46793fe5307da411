/*
 * Runs queued tasks on worker threads. spawn queues a task, work takes tasks in order, and mutex_
 * guards the queue, running_ and stopped_.
 */
#include "runtime/task_pool.hpp"

#include "runtime/contain.hpp"

namespace zuvo::runtime {

TaskPool::TaskPool(unsigned workers) {
  for (unsigned i = 0; i < workers; ++i) workers_.emplace_back([this](std::stop_token st) { work(st); });
}

TaskPool::~TaskPool() { shutdown(); }

void TaskPool::shutdown() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  for (auto& w : workers_) w.request_stop();
  wake_.notify_all();
  // A second shutdown, such as the destructor's, finds nothing joinable. A task must not call
  // this: its worker would join itself.
  for (auto& w : workers_)
    if (w.joinable()) w.join();
}

void TaskPool::spawn(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void TaskPool::wait_idle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
}

void TaskPool::work(std::stop_token stop) {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      // After a stop request this still returns true while tasks are queued, so the queue is
      // emptied before the worker ends.
      if (!wake_.wait(lock, stop, [this] { return !queue_.empty(); })) return;
      task = std::move(queue_.front());
      queue_.pop_front();
      // Counted under the same lock as the pop, so wait_idle never misses a task between queue and
      // run.
      ++running_;
    }
    // A task that throws is logged and done with; the worker goes on to the next one.
    contain("a background task", task);
    {
      std::lock_guard lock(mutex_);
      --running_;
      if (queue_.empty() && running_ == 0) idle_.notify_all();
    }
  }
}

}  // namespace zuvo::runtime
