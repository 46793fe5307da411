// The bare channel: one GTK window, one WebKitGTK webview, a reply handler named "bare" in the
// page's own world that answers every message with the text it got. Nothing else — no isolated
// world, no origin check, no routing — so it is what the desktop app's bridge is measured against.
// Like the app, it turns the web-process sandbox on.
// With --text-replies the handler answers through the reply's error message, the plain-text way
// the app's bridge answers, instead of a reply value (the page reads the text from the rejection).
// With --bridge-scripts it instead injects the app's two bridge scripts and answers in the isolated
// world with a fixed result, the way the app does: the bridge's own cost without the runtime.
//   usage: zuvo-bench-bare-webview [--text-replies | --bridge-scripts] URL
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <span>

namespace zuvo::embedded {
extern const std::span<const unsigned char> kBridgePageJs;
extern const std::span<const unsigned char> kBridgeWorldJs;
}  // namespace zuvo::embedded

static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer) {
  gchar* text = jsc_value_to_string(value);
  JSCValue* answer = jsc_value_new_string(jsc_value_get_context(value), text);
  g_free(text);
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(answer);
  return TRUE;
}

static gboolean on_text_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer) {
  gchar* text = jsc_value_to_string(value);
  webkit_script_message_reply_return_error_message(reply, text);
  g_free(text);
  return TRUE;
}

static gboolean on_bridge_message(WebKitUserContentManager*, JSCValue*, WebKitScriptMessageReply* reply, gpointer) {
  webkit_script_message_reply_return_error_message(reply, "{\"ok\":true,\"value\":\"3.0.0\"}");
  return TRUE;
}

static void add_bridge_scripts(WebKitUserContentManager* content) {
  const char* world = "zuvo-bridge";
  auto add = [&](std::span<const unsigned char> source, const char* in_world) {
    const char* text = reinterpret_cast<const char*>(source.data());
    WebKitUserScript* script =
        in_world ? webkit_user_script_new_for_world(text, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, in_world, nullptr, nullptr)
                 : webkit_user_script_new(text, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                          WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
  };
  add(zuvo::embedded::kBridgeWorldJs, world);
  add(zuvo::embedded::kBridgePageJs, nullptr);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "zuvo", world);
  g_signal_connect(content, "script-message-with-reply-received::zuvo", G_CALLBACK(on_bridge_message), nullptr);
}

int main(int argc, char** argv) {
  const bool bridge_scripts = argc == 3 && std::strcmp(argv[1], "--bridge-scripts") == 0;
  const bool text_replies = argc == 3 && std::strcmp(argv[1], "--text-replies") == 0;
  if (argc != 2 && !bridge_scripts && !text_replies) {
    std::fprintf(stderr, "usage: %s [--text-replies | --bridge-scripts] URL\n", argv[0]);
    return 2;
  }
  gtk_init(&argc, &argv);
  WebKitWebContext* context = webkit_web_context_new();
  webkit_web_context_set_sandbox_enabled(context, TRUE);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "bare", nullptr);
  g_signal_connect(content, "script-message-with-reply-received::bare",
                   text_replies ? G_CALLBACK(on_text_message) : G_CALLBACK(on_message), nullptr);
  if (bridge_scripts) add_bridge_scripts(content);
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1200, 800);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[argc - 1]);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
