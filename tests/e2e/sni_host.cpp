// A stand-in StatusNotifierItem host for the desktop tests, on the private session bus.
//   sni_host watch            owns org.kde.StatusNotifierWatcher, prints "registered BUS PATH" for
//                             each item that registers (and "gone BUS" when it leaves) until killed
//   sni_host props            the newest item's properties as one line of JSON
//   sni_host activate X Y     calls Activate (also: secondary, context-menu)
//   sni_host layout           the item's exported menu (com.canonical.dbusmenu GetLayout) as JSON
//   sni_host click ID         sends the menu entry ID a "clicked" event, as a host does on a choice
#include <gio/gio.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Plays two roles on the session bus, chosen by the first argument. The watch command runs until
// killed, owns the watcher name and keeps the list of registered items. The other commands are
// short-lived clients: newest_item asks the running watcher for its list over the bus, and the
// command then talks to the last item on it. The list lives only in the watching process, so a
// watcher must be running and an item registered before the others can work. Results go to stdout,
// errors to stderr with a non-zero exit code.
constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";
constexpr const char* kItem = "org.kde.StatusNotifierItem";

// GDBus refuses methods, argument types and property names not declared here, and the handlers
// below rely on that.
constexpr const char* kWatcherXml = R"xml(<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>)xml";

// The order matters, since newest_item takes the last entry. A repeated registration is appended
// again, which makes it the newest.
std::vector<std::string> items;  // "BUS/PATH", oldest first

std::string json(const char* s) {
  std::string out = "\"";
  for (const unsigned char c : std::string(s ? s : "")) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

// One bus name may have registered several paths, so the whole list is walked and each match is
// announced and removed.
void on_name_gone(GDBusConnection* bus, const gchar* name, gpointer) {
  std::printf("gone %s\n", name);
  std::fflush(stdout);
  for (auto it = items.begin(); it != items.end();)
    if (it->starts_with(std::string(name) + "/")) {
      // The slash in the match above keeps :1.4 from also matching :1.42/StatusNotifierItem. The
      // signal is sent before the erase because it reads the entry's text.
      g_dbus_connection_emit_signal(bus, nullptr, "/StatusNotifierWatcher", kWatcher, "StatusNotifierItemUnregistered",
                                    g_variant_new("(s)", it->c_str()), nullptr);
      it = items.erase(it);
    } else {
      ++it;
    }
}

void on_watcher_call(GDBusConnection* bus, const gchar* sender, const gchar*, const gchar*, const gchar* method,
                     GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
  const gchar* service = nullptr;
  // Both declared methods take a single string, so it can be unpacked before the method is known.
  // Registering a host needs nothing beyond the empty reply at the end.
  g_variant_get(parameters, "(&s)", &service);
  if (std::string(method) == "RegisterStatusNotifierItem") {
    // An item names either its object path (and is found by the sender) or a bus name of its own.
    std::string bus_name = sender, path = service;
    // A service of /my/item from sender :1.7 is stored as :1.7/my/item; a service of
    // org.example.App is stored as org.example.App/StatusNotifierItem.
    if (service[0] != '/') {
      bus_name = service;
      path = "/StatusNotifierItem";
    }
    items.push_back(bus_name + path);
    std::printf("registered %s %s\n", bus_name.c_str(), path.c_str());
    // stdout is fully buffered when it is a pipe, so without the flush a waiting harness would not
    // see the line.
    std::fflush(stdout);
    // The handler also runs if the name has no owner when the watch starts, so an item that has
    // already left is dropped too.
    g_bus_watch_name_on_connection(bus, bus_name.c_str(), G_BUS_NAME_WATCHER_FLAGS_NONE, nullptr, on_name_gone, nullptr,
                                   nullptr);
    g_dbus_connection_emit_signal(bus, nullptr, "/StatusNotifierWatcher", kWatcher, "StatusNotifierItemRegistered",
                                  g_variant_new("(s)", items.back().c_str()), nullptr);
  }
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

GVariant* on_watcher_property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name, GError**,
                              gpointer) {
  const std::string p = name;
  // Answers TRUE without any host having registered, so that items asking this see a tray to show
  // themselves in.
  if (p == "IsStatusNotifierHostRegistered") return g_variant_new_boolean(TRUE);
  if (p == "ProtocolVersion") return g_variant_new_int32(0);
  // Only the item list is left, since undeclared names do not get this far. The explicit array
  // type lets the builder finish with no entries.
  GVariantBuilder b;
  g_variant_builder_init(&b, G_VARIANT_TYPE("as"));
  for (const auto& i : items) g_variant_builder_add(&b, "s", i.c_str());
  return g_variant_builder_end(&b);
}

int watch(GDBusConnection* bus) {
  GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kWatcherXml, nullptr);
  static const GDBusInterfaceVTable vtable{on_watcher_call, on_watcher_property, nullptr, {}};
  // The object is in place before the name is requested, so an item that calls as soon as the name
  // appears is answered.
  g_dbus_connection_register_object(bus, "/StatusNotifierWatcher", info->interfaces[0], &vtable, nullptr, nullptr,
                                    nullptr);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_bus_own_name_on_connection(
      bus, kWatcher, G_BUS_NAME_OWNER_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, gpointer) {
        // Printed once the name is owned, which tells the harness that items can register from now
        // on.
        std::printf("watching\n");
        std::fflush(stdout);
      },
      [](GDBusConnection*, const gchar*, gpointer) {
        std::fprintf(stderr, "sni_host: the watcher's name is taken\n");
        std::exit(1);
      },
      nullptr, nullptr);
  g_main_loop_run(loop);
  return 0;
}

// Waits up to 5000 ms for the reply. On failure it prints the error and ends the process, so
// callers can use the result without a null check.
GVariant* call(GDBusConnection* bus, const char* name, const char* path, const char* interface, const char* method,
               GVariant* args) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(bus, name, path, interface, method, args, nullptr,
                                                G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
  if (!reply) {
    std::fprintf(stderr, "sni_host: %s.%s failed: %s\n", interface, method, error->message);
    std::exit(1);
  }
  return reply;
}

GVariant* property(GDBusConnection* bus, const std::string& name, const std::string& path, const char* which) {
  GVariant* reply = call(bus, name.c_str(), path.c_str(), "org.freedesktop.DBus.Properties", "Get",
                         g_variant_new("(ss)", kItem, which));
  GVariant* value = nullptr;
  // Get wraps its answer in a variant; this takes out the inner value as a reference of its own.
  // The interface asked is fixed to the item's, so newest_item, which asks the watcher, makes its
  // own call.
  g_variant_get(reply, "(v)", &value);
  return value;
}

// The newest registered item, as the watcher lists it.
std::pair<std::string, std::string> newest_item(GDBusConnection* bus) {
  GVariant* reply = call(bus, kWatcher, "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties", "Get",
                         g_variant_new("(ss)", kWatcher, "RegisteredStatusNotifierItems"));
  GVariant* list = nullptr;
  g_variant_get(reply, "(v)", &list);
  const gsize n = g_variant_n_children(list);
  if (n == 0) {
    std::fprintf(stderr, "sni_host: no item is registered\n");
    std::exit(1);
  }
  // Registrations are appended, so the last child is the newest.
  const std::string entry = g_variant_get_string(g_variant_get_child_value(list, n - 1), nullptr);
  // A bus name cannot contain a slash, so the first one starts the path: :1.42/StatusNotifierItem
  // splits into :1.42 and /StatusNotifierItem.
  const auto slash = entry.find('/');
  return {entry.substr(0, slash), entry.substr(slash)};
}

int props(GDBusConnection* bus) {
  const auto [name, path] = newest_item(bus);
  // Each lookup is a separate call to the item, and a property that cannot be read ends the
  // program.
  auto text = [&](const char* p) { return json(g_variant_get_string(property(bus, name, path, p), nullptr)); };
  std::string out = "{\"category\":" + text("Category") + ",\"id\":" + text("Id") + ",\"title\":" + text("Title") +
                    ",\"status\":" + text("Status");
  out += ",\"itemIsMenu\":" + std::string(g_variant_get_boolean(property(bus, name, path, "ItemIsMenu")) ? "true" : "false");
  // Menu is an object path rather than a plain string; g_variant_get_string accepts both.
  out += ",\"menu\":" + json(g_variant_get_string(property(bus, name, path, "Menu"), nullptr));
  const gchar *icon = nullptr, *tip_title = nullptr, *tip_text = nullptr;
  // The nullptr skips the tooltip's picture array. The strings are borrowed from the property's
  // value, which is kept until exit and so keeps them valid.
  g_variant_get(property(bus, name, path, "ToolTip"), "(&s@a(iiay)&s&s)", &icon, nullptr, &tip_title, &tip_text);
  out += ",\"tooltip\":" + json(tip_title);
  // Each picture's size, whether its byte count fits, and the colour of its first visible pixel.
  out += ",\"pixmaps\":[";
  GVariant* pixmaps = property(bus, name, path, "IconPixmap");
  for (gsize i = 0; i < g_variant_n_children(pixmaps); ++i) {
    gint32 w = 0, h = 0;
    GVariant* bytes = nullptr;
    g_variant_get_child(pixmaps, i, "(ii@ay)", &w, &h, &bytes);
    gsize size = 0;
    const auto* p = static_cast<const guint8*>(g_variant_get_fixed_array(bytes, &size, 1));
    std::string colour = "null";
    // Pixels are four bytes in the order alpha, red, green, blue. Only a fully opaque pixel
    // counts: 00 00 00 00 ff 4b 6b fb gives [75,107,251], and a picture without one gives null.
    // Testing k + 3 keeps a cut-off last pixel from being read.
    for (gsize k = 0; k + 3 < size; k += 4)
      if (p[k] == 0xff) {
        colour = "[" + std::to_string(p[k + 1]) + "," + std::to_string(p[k + 2]) + "," + std::to_string(p[k + 3]) + "]";
        break;
      }
    // A 22 x 22 picture is whole at exactly 1936 bytes. Widening to gsize before multiplying keeps
    // large sizes from overflowing 32 bits.
    out += std::string(i ? "," : "") + "{\"width\":" + std::to_string(w) + ",\"height\":" + std::to_string(h) +
           ",\"whole\":" + (size == gsize(w) * gsize(h) * 4 ? "true" : "false") + ",\"colour\":" + colour + "}";
  }
  out += "]}";
  std::printf("%s\n", out.c_str());
  return 0;
}

int method(GDBusConnection* bus, const char* which, int x, int y) {
  const auto [name, path] = newest_item(bus);
  // The reply carries nothing of use, but call exits on an error, so returning 0 means that the
  // item answered.
  call(bus, name.c_str(), path.c_str(), kItem, which, g_variant_new("(ii)", x, y));
  return 0;
}

// Depth is bounded by the menu the app exports (16 levels at most).
std::string layout_json(GVariant* node) {
  gint32 id = 0;
  GVariant *properties = nullptr, *children = nullptr;
  // A node is an id, a dictionary of properties and an array of children. The @ forms keep the
  // last two as variants to be walked below.
  g_variant_get(node, "(i@a{sv}@av)", &id, &properties, &children);
  std::string out = "{\"id\":" + std::to_string(id);
  GVariantIter iter;
  const gchar* key = nullptr;
  GVariant* value = nullptr;
  g_variant_iter_init(&iter, properties);
  while (g_variant_iter_next(&iter, "{&sv}", &key, &value)) {
    std::string v;
    // Strings, booleans and 32-bit integers become JSON values. Another type is shown by its
    // signature alone, so a byte array is printed as "(ay)". Properties sit beside id and children
    // in the same object.
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) v = json(g_variant_get_string(value, nullptr));
    else if (g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN)) v = g_variant_get_boolean(value) ? "true" : "false";
    else if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT32)) v = std::to_string(g_variant_get_int32(value));
    else v = "\"(" + std::string(g_variant_get_type_string(value)) + ")\"";
    out += "," + json(key) + ":" + v;
  }
  out += ",\"children\":[";
  for (gsize i = 0; i < g_variant_n_children(children); ++i) {
    // Each child is boxed in a variant and must be unwrapped before the recursive call, which
    // expects the bare structure that GetLayout returns for the root.
    GVariant* child = g_variant_get_variant(g_variant_get_child_value(children, i));
    out += std::string(i ? "," : "") + layout_json(child);
  }
  return out + "]}";
}

std::string menu_path(GDBusConnection* bus, const std::string& name, const std::string& path) {
  return g_variant_get_string(property(bus, name, path, "Menu"), nullptr);
}

int layout(GDBusConnection* bus) {
  const auto [name, path] = newest_item(bus);
  const char* no_properties[] = {nullptr};
  GVariant* reply = call(bus, name.c_str(), menu_path(bus, name, path).c_str(), "com.canonical.dbusmenu", "GetLayout",
                         g_variant_new("(ii^as)", 0, -1, no_properties));
  guint32 revision = 0;
  GVariant* root = nullptr;
  g_variant_get(reply, "(u@(ia{sv}av))", &revision, &root);
  std::printf("%s\n", layout_json(root).c_str());
  return 0;
}

int click(GDBusConnection* bus, int id) {
  const auto [name, path] = newest_item(bus);
  call(bus, name.c_str(), menu_path(bus, name, path).c_str(), "com.canonical.dbusmenu", "Event",
       g_variant_new("(isvu)", id, "clicked", g_variant_new_int32(0), 0u));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // With no argument the command is empty, matches nothing below and ends at the usage text.
  const std::string command = argc > 1 ? argv[1] : "";
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    std::fprintf(stderr, "sni_host: no session bus: %s\n", error->message);
    return 2;
  }
  // The argument count is part of the match, so a click without an ID or an activate without both
  // coordinates also ends at the usage text. Exit code 2 means wrong usage or no bus; 1 means that
  // a call failed, no item was registered or the watcher's name was taken.
  if (command == "watch") return watch(bus);
  if (command == "props") return props(bus);
  if (command == "layout") return layout(bus);
  if (command == "click" && argc == 3) return click(bus, std::atoi(argv[2]));
  if (argc == 4 && (command == "activate" || command == "secondary" || command == "context-menu")) {
    const char* which = command == "activate" ? "Activate" : command == "secondary" ? "SecondaryActivate" : "ContextMenu";
    return method(bus, which, std::atoi(argv[2]), std::atoi(argv[3]));
  }
  std::fprintf(stderr, "usage: sni_host watch | props | layout | click ID | activate|secondary|context-menu X Y\n");
  return 2;
}
