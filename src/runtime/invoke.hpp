#pragma once
// One call from a page: what it asks for, where it comes from, and a one-shot way to answer it.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "runtime/acl.hpp"
#include "base/json.hpp"
#include "base/result.hpp"

namespace zuvo::runtime {

struct InvokeRequest {
  std::string command;
  Json args = Json::object();
  std::string window_label;
  std::string webview_label;
  CallOrigin origin = CallOrigin::Foreign;
};

// Answers a call at most once, from any thread; later answers are dropped. The sink runs on the
// thread that answers, so backends post to their UI thread themselves.
class Responder {
 public:
  using Sink = std::function<void(Result<Json>)>;
  Responder() = default;
  explicit Responder(Sink sink);

  bool resolve(Json value) const { return answer(std::move(value)); }
  bool reject(std::string message) const { return answer(fail(std::move(message))); }
  bool answer(Result<Json> outcome) const;

 private:
  struct State {
    std::atomic<bool> done{false};
    Sink sink;
  };
  std::shared_ptr<State> state_;
};

struct Invoke {
  InvokeRequest request;
  Responder responder;
};

inline constexpr std::string_view kCommandNotFound = "Command {} not found";

}  // namespace zuvo::runtime
