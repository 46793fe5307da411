#pragma once
// Work for the UI thread from anywhere: posted (fire and forget) or run and waited for. Once the
// runtime closes, posted work is dropped and every task still waiting hears kClosing, so no pool
// thread waits forever for a loop that has stopped.
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>

#include "base/result.hpp"

namespace zuvo::runtime {

class Backend;

// What work waiting for the UI thread hears once the application is closing.
inline constexpr std::string_view kClosing = "the application is closing";

// Any thread.
class UiThread {
 public:
  explicit UiThread(Backend& backend) : backend_(backend) {}
  UiThread(const UiThread&) = delete;
  UiThread& operator=(const UiThread&) = delete;

  bool is_current() const;
  // Runs `task` on the UI thread later; dropped if closed by then.
  void post(std::function<void()> task);
  // Runs `work` on the UI thread and waits until it has run (at once on the UI thread itself);
  // kClosing when closed before it could run. Work that throws answers its failure text.
  Status call(std::function<void()> work);
  // From now on posted work is dropped and waiting tasks are released with kClosing.
  void close();
  // Gone once closed: what outlives a call checks it before calling back.
  std::weak_ptr<const bool> alive_token() const { return alive_; }

 private:
  struct Wait;
  void settle(const std::shared_ptr<Wait>& wait, bool ran);

  Backend& backend_;
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
  std::mutex waits_mutex_;
  std::set<std::shared_ptr<Wait>> waits_;
  bool closing_ = false;
};

}  // namespace zuvo::runtime
