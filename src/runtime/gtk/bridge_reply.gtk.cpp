#include "runtime/gtk/bridge_reply.gtk.hpp"

#include "runtime/gtk/backend.gtk.hpp"
#include "runtime/gtk/bridge_protocol.hpp"

namespace zuvo::runtime::gtk {

BridgeReply::BridgeReply(GtkBackend& backend, JSCValue* message, WebKitScriptMessageReply* reply)
    : backend_(backend),
      context_(JSC_CONTEXT(g_object_ref(jsc_value_get_context(message)))),
      reply_(webkit_script_message_reply_ref(reply)) {}

BridgeReply::~BridgeReply() {
  if (sent_.load()) return;
  // Never answered (the command was dropped): settle the promise rather than leave it hanging.
  JSCContext* context = context_;
  WebKitScriptMessageReply* reply = reply_;
  auto settle = [context, reply] {
    send(context, reply, format_answer(fail("the call was dropped without an answer")));
  };
  if (backend_.on_main_thread())
    settle();
  else
    backend_.post_to_main(settle);
}

void BridgeReply::answer(const Result<Json>& outcome) {
  if (sent_.exchange(true)) return;
  // Answered in place when possible: a detour through the main loop would add a wake-up per call.
  if (backend_.on_main_thread()) {
    send(context_, reply_, format_answer(outcome));
    return;
  }
  JSCContext* context = context_;
  WebKitScriptMessageReply* reply = reply_;
  backend_.post_to_main([context, reply, text = format_answer(outcome)] { send(context, reply, text); });
}

void BridgeReply::send(JSCContext* context, WebKitScriptMessageReply* reply, const std::string& text) {
  // Always a string value: a null value here would break the web process's reply path, and JSON
  // null must arrive as a real result.
  JSCValue* value = jsc_value_new_string(context, text.c_str());
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
  webkit_script_message_reply_unref(reply);
  g_object_unref(context);
}

}  // namespace zuvo::runtime::gtk
