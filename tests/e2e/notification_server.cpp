// A stand-in for the desktop's notification service (org.freedesktop.Notifications) on the test's
// private session bus. Each Notify and CloseNotification call is written to LOG as one line of
// JSON; the harness clicks a notification by calling Invoke(id, action) on the test interface, and
// the service then emits ActionInvoked as a real one does when the user clicks.
//   usage: zuvo-e2e-notifications LOG      (LOG is created once the name is owned)
#include <gio/gio.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Answers notification calls from the session bus and appends a JSON line for each Notify and
// CloseNotification. main registers both interfaces on one object path, claims the bus name and
// runs the main loop, which hands every call to on_call. The log path and the id counter are plain
// globals, set or used from that one loop without a lock. No record of past notifications is kept,
// so Invoke simply relays the id and action it is given.
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
// GDBus checks incoming arguments against these signatures before on_call runs. The format strings
// there must match them, so change both together.
constexpr const char* kIntrospection = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/>
    </method>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  </interface>
  <interface name="org.zuvo.E2E.Notifications">
    <method name="Invoke"><arg type="u" direction="in"/><arg type="s" direction="in"/></method>
  </interface>
</node>)";

std::string log_path;
// Raised before use, so the first id given out is 1; in a Notify call, a replaces id of 0 means a
// new notification.
guint32 last_id = 0;

std::string json_string(const char* s) {
  std::string out = "\"";
  for (const char* p = s; *p; ++p) {
    // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and pass for control
    // characters; they are copied through unchanged.
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

void log_line(const std::string& line) {
  // Opened and closed for each line, so the text has left the stdio buffer by the time this
  // returns and a reader can see it at once.
  if (FILE* f = std::fopen(log_path.c_str(), "a")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

// Accepts a hint sent as a string or as a byte string. A missing key or another type gives a bare
// JSON null, distinct from a quoted empty string. The looked-up pointer belongs to hints, so its
// text is copied at once.
std::string hint_string(GVariant* hints, const char* key) {
  const char* value = nullptr;
  if (g_variant_lookup(hints, key, "&s", &value) && value) return json_string(value);
  if (g_variant_lookup(hints, key, "^&ay", &value) && value) return json_string(value);
  return "null";
}

void on_call(GDBusConnection* bus, const char*, const char*, const char* interface, const char* method,
             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
  const std::string name = method;
  if (name == "Notify") {
    const char *app, *icon, *summary, *body;
    guint32 replaces;
    GVariantIter* actions;
    GVariant* hints;
    gint32 timeout;
    // The &s strings are borrowed from parameters and must not be freed, while the actions
    // iterator and the hints are owned here and released after logging.
    g_variant_get(parameters, "(&su&s&s&sas@a{sv}i)", &app, &replaces, &icon, &summary, &body, &actions, &hints,
                  &timeout);
    // A replacement keeps the id it names and leaves the counter alone: calls with replaces 0, 0
    // and 2 return 1, 2 and 2.
    const guint32 id = replaces ? replaces : ++last_id;
    std::string list = "[";
    const char* action;
    while (g_variant_iter_next(actions, "&s", &action)) list += (list.size() > 1 ? "," : "") + json_string(action);
    list += "]";
    // Written before the reply goes out, so a caller that has its answer can already find the line
    // in the log.
    log_line("{\"call\":\"Notify\",\"id\":" + std::to_string(id) + ",\"app\":" + json_string(app) +
             ",\"icon\":" + json_string(icon) + ",\"summary\":" + json_string(summary) + ",\"body\":" +
             json_string(body) + ",\"actions\":" + list + ",\"desktopEntry\":" + hint_string(hints, "desktop-entry") +
             ",\"imagePath\":" + hint_string(hints, "image-path") + "}");
    g_variant_iter_free(actions);
    g_variant_unref(hints);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
  } else if (name == "CloseNotification") {
    guint32 id;
    g_variant_get(parameters, "(u)", &id);
    log_line("{\"call\":\"CloseNotification\",\"id\":" + std::to_string(id) + "}");
    // A null destination broadcasts the signal to the clients that subscribed to it.
    g_dbus_connection_emit_signal(bus, nullptr, kPath, kInterface, "NotificationClosed", g_variant_new("(uu)", id, 3u),
                                  nullptr);
    g_dbus_method_invocation_return_value(invocation, nullptr);
  } else if (name == "GetCapabilities") {
    // The ^as format reads up to the closing nullptr.
    const char* caps[] = {"actions", "body", nullptr};
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps));
  } else if (name == "GetServerInformation") {
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "zuvo-e2e", "zuvo", "1", "1.2"));
  } else if (name == "Invoke" && std::string(interface) == "org.zuvo.E2E.Notifications") {
    guint32 id;
    const char* action;
    g_variant_get(parameters, "(u&s)", &id, &action);
    g_dbus_connection_emit_signal(bus, nullptr, kPath, kInterface, "ActionInvoked", g_variant_new("(us)", id, action),
                                  nullptr);
    g_dbus_method_invocation_return_value(invocation, nullptr);
  } else {
    // Each branch must answer the invocation exactly once, this one included, or the caller waits
    // until its call times out.
    g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD, "no method %s", method);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s LOG\n", argv[0]);
    return 2;
  }
  log_path = argv[1];
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    std::fprintf(stderr, "notification server: no session bus: %s\n", error->message);
    return 1;
  }
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  static const GDBusInterfaceVTable vtable = {on_call, nullptr, nullptr, {}};
  // Both interfaces share the path and are registered before the name is claimed, so a client that
  // sees the name appear can call straight away.
  for (GDBusInterfaceInfo** info = node->interfaces; *info; ++info)
    if (!g_dbus_connection_register_object(bus, kPath, *info, &vtable, nullptr, nullptr, &error)) {
      std::fprintf(stderr, "notification server: %s\n", error->message);
      return 1;
    }
  g_bus_own_name_on_connection(
      bus, kInterface, G_BUS_NAME_OWNER_FLAGS_NONE,
      +[](GDBusConnection*, const char*, gpointer) {
        // Append mode creates the file without cutting an existing one. Its appearance tells the
        // harness that the service is ready.
        if (FILE* f = std::fopen(log_path.c_str(), "a")) std::fclose(f);
      },
      +[](GDBusConnection*, const char*, gpointer) {
        std::fprintf(stderr, "notification server: the name is taken or the bus went\n");
        std::exit(1);
      },
      nullptr, nullptr);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_main_loop_run(loop);
  return 0;
}
