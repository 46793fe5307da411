/*
 * Hands work to the backend's main thread and, for call(), blocks the calling thread on a Wait
 * shared with the queued task. Either the task or close() settles that Wait, and the first to do
 * so decides the answer. close() turns queued tasks into no-ops, then refuses new waits, then
 * settles the registered ones.
 */
#include "runtime/ui_thread.hpp"

#include <condition_variable>
#include <string>

#include "runtime/backend.hpp"
#include "runtime/contain.hpp"

namespace zuvo::runtime {

struct UiThread::Wait {
  std::mutex mutex;
  std::condition_variable done_cv;
  bool done = false;
  bool ran = false;
  std::string failure;  // the work threw: what the waiting task is answered
};

namespace {
constexpr std::string_view kUiWork = "work on the UI thread";
}  // namespace

bool UiThread::is_current() const { return backend_.on_main_thread(); }

void UiThread::post(std::function<void()> task) {
  backend_.post_to_main([alive = std::weak_ptr<const bool>(alive_), task = std::move(task)] {
    if (!alive.expired()) task();
  });
}

void UiThread::close() {
  alive_.reset();
  {
    std::lock_guard lock(waits_mutex_);
    closing_ = true;
  }
  // Posted work can no longer run, so nothing a task waits for will.
  for (;;) {
    std::shared_ptr<Wait> wait;
    {
      // This lock ends before settle(), which takes the same mutex. settle() also erases the wait,
      // so the loop runs out.
      std::lock_guard lock(waits_mutex_);
      if (waits_.empty()) break;
      wait = *waits_.begin();
    }
    settle(wait, false);
  }
}

void UiThread::settle(const std::shared_ptr<Wait>& wait, bool ran) {
  {
    std::lock_guard lock(waits_mutex_);
    waits_.erase(wait);
  }
  std::lock_guard lock(wait->mutex);
  if (wait->done) return;
  wait->done = true;
  wait->ran = ran;
  wait->done_cv.notify_all();
}

Status UiThread::call(std::function<void()> work) {
  // Queueing and waiting here would block the very thread that has to run the work.
  if (backend_.on_main_thread()) {
    try {
      work();
    } catch (...) {
      return call_threw(kUiWork);
    }
    return {};
  }
  auto wait = std::make_shared<Wait>();
  {
    // Checking closing_ and inserting under one lock means that close() either finds this wait or
    // has already turned it away; one added after its loop would never be released.
    std::lock_guard lock(waits_mutex_);
    if (closing_) return fail(std::string(kClosing));
    waits_.insert(wait);
  }
  post([this, wait, work = std::move(work)] {
    // The task waits for this; it must hear back even when the work throws.
    try {
      work();
    } catch (...) {
      wait->failure = call_threw(kUiWork).error();
    }
    settle(wait, true);
  });
  std::unique_lock lock(wait->mutex);
  wait->done_cv.wait(lock, [&] { return wait->done; });
  if (!wait->ran) return fail(std::string(kClosing));
  if (!wait->failure.empty()) return fail(wait->failure);
  return {};
}

}  // namespace zuvo::runtime
