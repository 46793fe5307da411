#pragma once
// The pending answer to one bridge call. It may be answered from any thread; the reply itself is
// sent on the UI thread. A call that is dropped unanswered still settles the page's promise.
#include <webkit2/webkit2.h>

#include <atomic>

#include "runtime/json.hpp"
#include "runtime/result.hpp"

namespace zuvo::runtime::gtk {

class GtkBackend;

class BridgeReply {
 public:
  BridgeReply(GtkBackend& backend, WebKitScriptMessageReply* reply);
  ~BridgeReply();
  BridgeReply(const BridgeReply&) = delete;
  BridgeReply& operator=(const BridgeReply&) = delete;

  void answer(const Result<Json>& outcome);

 private:
  static void send(WebKitScriptMessageReply* reply, const std::string& text);

  GtkBackend& backend_;
  WebKitScriptMessageReply* reply_;
  std::atomic<bool> sent_{false};
};

}  // namespace zuvo::runtime::gtk
