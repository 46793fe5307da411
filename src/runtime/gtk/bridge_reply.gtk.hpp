#pragma once
// WebKit's way back to one message of the bridge script (a bridge::EngineReply). Answers travel as
// the reply's error message, and during a burst only the first answer of a main-loop iteration
// goes out in place.
#include <webkit2/webkit2.h>

#include <string>

#include "runtime/gtk/owned.gtk.hpp"

namespace zuvo::runtime::gtk {

class ScriptReply {
 public:
  explicit ScriptReply(WebKitScriptMessageReply* reply) : reply_(Ref<WebKitScriptMessageReply>::share(reply)) {}

  bool may_send_now() const;
  void send(const std::string& text);

 private:
  Ref<WebKitScriptMessageReply> reply_;
};

}  // namespace zuvo::runtime::gtk
