#include "runtime/gtk/bridge_reply.gtk.hpp"

#include "runtime/gtk/backend.gtk.hpp"
#include "runtime/gtk/bridge_protocol.hpp"

namespace zuvo::runtime::gtk {
namespace {
// Set once an answer has gone out in place, until the main loop comes round again (UI thread only).
// A lone call is answered at once; while a burst arrives, the other answers wait for the main loop.
// Answering every call of a burst from inside WebKit's message dispatch cost ~40 % of the throughput
// in the benchmark; sending them from the main loop does not, and a lone call keeps its latency.
bool answered_in_place = false;

gboolean end_of_turn(gpointer) {
  answered_in_place = false;
  return G_SOURCE_REMOVE;
}
}  // namespace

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
  if (backend_.on_main_thread() && !answered_in_place) {
    answered_in_place = true;
    g_idle_add_full(G_PRIORITY_DEFAULT, end_of_turn, nullptr, nullptr);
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
