/*
 * Publishes a tray icon on the session bus as a StatusNotifierItem object, with its menu served
 * beside it by a dbusmenu server. An update compares the new look with the stored fields, stores
 * what differs and then signals it; hosts fetch the values through property reads answered from
 * those same fields. Clicks and menu choices come back over the bus and go to a shared set of
 * handlers that can outlive the item. The menu is edited in place while its shape holds and
 * rebuilt otherwise.
 */
#include "runtime/gtk/tray_sni.gtk.hpp"

#include <libdbusmenu-glib/menuitem.h>

#include <cstdio>

#include "runtime/contain.hpp"
#include "runtime/gtk/pixbuf.gtk.hpp"
#include "runtime/gtk/sni_pixmap.hpp"

namespace zuvo::runtime::gtk {
namespace {

constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";

// GDBus matches incoming calls and property reads against this description, so names and types
// here must agree with the branches in `on_method` and `on_property`.
constexpr const char* kIntrospection = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)xml";

// Returns a full reference that the caller must release, not a floating one, because `show` keeps
// the result between calls.
GVariant* pixmaps_variant(const RgbaImage& icon) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a(iiay)"));
  for (const auto& p : sni_pixmaps(icon)) {
    // The bytes are copied into the variant, so it does not depend on `p`, which ends with the
    // loop.
    GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, p.argb.data(), p.argb.size(), 1);
    g_variant_builder_add(&builder, "(ii@ay)", p.width, p.height, bytes);
  }
  return g_variant_ref_sink(g_variant_builder_end(&builder));
}

// Returns a floating reference for the receiver to take over. The element type is spelled out
// because an empty array has no child to infer it from.
GVariant* empty_pixmaps() { return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0); }

// What a menu item's click carries to its handler.
struct Choice {
  // Shared with the item, so the handlers live on for as long as either side holds them.
  std::shared_ptr<const SniItem::Handlers> handlers;
  MenuItem item;
};

void on_item_activated(DbusmenuMenuitem*, guint, gpointer data) {
  auto* choice = static_cast<Choice*>(data);
  contain("a tray menu choice", [&] { choice->handlers->menu_chosen(choice->item); });
}

// A menu item's picture as dbusmenu carries it: PNG bytes.
void set_icon(DbusmenuMenuitem* target, const RgbaImage* icon) {
  const auto pixbuf = icon ? pixbuf_from(*icon) : Ref<GdkPixbuf>();
  Owned<gchar> png;
  gsize size = 0;
  // With no picture, or when encoding fails, the property is removed, so an item updated in place
  // does not keep its former icon.
  if (pixbuf && gdk_pixbuf_save_to_buffer(pixbuf.get(), out(png), &size, "png", nullptr, nullptr))
    dbusmenu_menuitem_property_set_byte_array(target, DBUSMENU_MENUITEM_PROP_ICON_DATA,
                                              reinterpret_cast<const guchar*>(png.get()), size);
  else
    dbusmenu_menuitem_property_remove(target, DBUSMENU_MENUITEM_PROP_ICON_DATA);
}

}  // namespace

// The order matters: pixmaps and menu are ready before the object is registered, since property
// reads can arrive from then on, and the watcher is told last, since that is what sends hosts to
// read the item.
SniItem::SniItem(GDBusConnection* bus, std::string path, std::string item_id, Handlers handlers)
    : bus_(Ref<GDBusConnection>::share(bus)), path_(std::move(path)), menu_path_(path_ + "/menu"),
      item_id_(std::move(item_id)), handlers_(std::make_shared<const Handlers>(std::move(handlers))) {
  introspection_.reset(g_dbus_node_info_new_for_xml(kIntrospection, nullptr));
  // `show` compares against this value and `on_property` takes a reference to it, so it must not
  // be null even before the first icon.
  pixmaps_.reset(g_variant_ref_sink(empty_pixmaps()));
  server_ = Ref<DbusmenuServer>(dbusmenu_server_new(menu_path_.c_str()));
  rebuild_menu({});
  static const GDBusInterfaceVTable kVTable{on_method, on_property, nullptr, {}};
  Owned<GError> error;
  registration_ = g_dbus_connection_register_object(bus_.get(), path_.c_str(), introspection_->interfaces[0], &kVTable,
                                                    this, nullptr, out(error));
  // An id of 0 means failure. The object stays usable but silent: `emit` drops its signals and the
  // watcher is not called.
  if (!registration_) {
    std::fprintf(stderr, "The tray icon could not be offered to the desktop's tray: %s\n", error ? error->message : "");
    return;
  }
  // The watcher takes the object path and finds us by the sender of the call.
  g_dbus_connection_call(bus_.get(), kSniWatcherName, "/StatusNotifierWatcher", kSniWatcherName,
                         "RegisterStatusNotifierItem", g_variant_new("(s)", path_.c_str()), nullptr,
                         G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
}

SniItem::~SniItem() {
  // The watcher keeps an item until its owner leaves the bus, and we stay: a passive item is one
  // hosts stop showing, and asking for its properties from now on fails.
  if (status_ != "Passive") emit("NewStatus", g_variant_new("(s)", "Passive"));
  // GDBus holds a raw `this` as callback data, so the registration must not outlast the object.
  if (registration_) g_dbus_connection_unregister_object(bus_.get(), registration_);
}

void SniItem::emit(const char* signal, GVariant* parameters) {
  if (!registration_) {
    // Emitting would consume the floating variant; on this path it has to be sunk and released by
    // hand, or it would leak.
    if (parameters) g_variant_unref(g_variant_ref_sink(parameters));
    return;
  }
  g_dbus_connection_emit_signal(bus_.get(), nullptr, path_.c_str(), kItemInterface, signal, parameters, nullptr);
}

// Each field is stored before its signal goes out, so a host that reads the property in response
// gets the new value.
void SniItem::show(const TrayLook& look, const RgbaImage& icon, const std::string& fallback_title) {
  const std::string title = look.title ? *look.title : fallback_title;
  if (title != title_) {
    title_ = title;
    emit("NewTitle", nullptr);
  }
  // A host shows the title of the tooltip in bold and the text below it.
  const std::string tip_title = look.tooltip ? *look.tooltip : title;
  // With no tooltip set, a title going from "Mail" to "Mail (3)" sends both NewTitle and
  // NewToolTip.
  if (tip_title != tooltip_title_) {
    tooltip_title_ = tip_title;
    emit("NewToolTip", nullptr);
  }
  const std::string status = look.visible ? "Active" : "Passive";
  if (status != status_) {
    status_ = status;
    emit("NewStatus", g_variant_new("(s)", status_.c_str()));
  }
  // The interface has no signal for ItemIsMenu, so a host learns of a change only when it next
  // reads the property.
  item_is_menu_ = look.show_menu_on_left_click && look.menu.has_value();
  Owned<GVariant> pixmaps(pixmaps_variant(icon));
  // Compared by content, so showing an identical icon again causes no traffic; the unused copy is
  // released on return.
  if (!g_variant_equal(pixmaps.get(), pixmaps_.get())) {
    pixmaps_ = std::move(pixmaps);
    emit("NewIcon", nullptr);
  }
}

void SniItem::on_method(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                        GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
  auto* self = static_cast<SniItem*>(data);
  contain("a tray click", [&] {
    const std::string_view name = method;
    gint32 x = 0, y = 0;
    // Scroll carries an integer and a string, so it is kept out: `g_variant_get` needs a format
    // that matches the type.
    if (name == "Activate" || name == "SecondaryActivate" || name == "ContextMenu")
      g_variant_get(parameters, "(ii)", &x, &y);
    // Answered first: a handler may take its time (a menu grabs the pointer), the host need not wait.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    // Held here: what a click sets off may remove the very icon, and this item with it.
    const std::shared_ptr<const Handlers> held = self->handlers_;
    // Once a handler runs, `self` may be gone, so the calls below go through `h` and touch nothing
    // else of the item.
    const Handlers& h = *held;
    if (name == "Activate") h.activate(x, y);
    else if (name == "SecondaryActivate") h.secondary_activate(x, y);
    else if (name == "ContextMenu") h.context_menu(x, y);
    // Scroll: the runtime has no wheel events for tray icons.
  });
}

GVariant* SniItem::on_property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name,
                               GError**, gpointer data) {
  const auto* self = static_cast<const SniItem*>(data);
  const std::string_view p = name;
  if (p == "Category") return g_variant_new_string("ApplicationStatus");
  if (p == "Id") return g_variant_new_string(self->item_id_.c_str());
  if (p == "Title") return g_variant_new_string(self->title_.c_str());
  if (p == "Status") return g_variant_new_string(self->status_.c_str());
  if (p == "WindowId") return g_variant_new_int32(0);
  // GDBus releases the value it is given, so it gets a reference of its own while `pixmaps_` keeps
  // the other.
  if (p == "IconPixmap") return g_variant_ref(self->pixmaps_.get());
  if (p == "OverlayIconPixmap" || p == "AttentionIconPixmap") return empty_pixmaps();
  if (p == "ItemIsMenu") return g_variant_new_boolean(self->item_is_menu_);
  if (p == "Menu") return g_variant_new_object_path(self->menu_path_.c_str());
  // The four parts are icon name, icon pixmaps, title and text; both icon parts are left empty.
  if (p == "ToolTip")
    return g_variant_new("(s@a(iiay)ss)", "", empty_pixmaps(), self->tooltip_title_.c_str(), self->tooltip_text_.c_str());
  return g_variant_new_string("");  // IconName, IconThemePath, OverlayIconName, AttentionIconName
}

// Works on fresh items and on ones updated in place. It does not clear a separator type, toggle
// type or submenu display, so an entry that loses one of these needs a fresh item from
// `rebuild_menu`.
void SniItem::set_entry(DbusmenuMenuitem* target, const DbusmenuEntry& e) {
  if (e.separator) {
    dbusmenu_menuitem_property_set(target, DBUSMENU_MENUITEM_PROP_TYPE, "separator");
    return;
  }
  dbusmenu_menuitem_property_set(target, DBUSMENU_MENUITEM_PROP_LABEL, e.label.c_str());
  dbusmenu_menuitem_property_set_bool(target, DBUSMENU_MENUITEM_PROP_ENABLED, e.enabled);
  if (e.checkmark) {
    dbusmenu_menuitem_property_set(target, DBUSMENU_MENUITEM_PROP_TOGGLE_TYPE, DBUSMENU_MENUITEM_TOGGLE_CHECK);
    dbusmenu_menuitem_property_set_int(target, DBUSMENU_MENUITEM_PROP_TOGGLE_STATE,
                                       e.checked ? DBUSMENU_MENUITEM_TOGGLE_STATE_CHECKED
                                                 : DBUSMENU_MENUITEM_TOGGLE_STATE_UNCHECKED);
  }
  if (e.submenu)
    dbusmenu_menuitem_property_set(target, DBUSMENU_MENUITEM_PROP_CHILD_DISPLAY, DBUSMENU_MENUITEM_CHILD_DISPLAY_SUBMENU);
  set_icon(target, e.icon);
}

void SniItem::show_menu(const std::optional<Menu>& menu, std::string_view product_name) {
  auto entries = menu ? dbusmenu_entries(*menu, product_name) : std::vector<DbusmenuEntry>{};
  // Updating in place keeps the item objects and the click data bound to them; new click data is
  // bound only by a rebuild.
  if (!same_shape(entries, entries_)) {
    rebuild_menu(std::move(entries));
    return;
  }
  // `entries`, `entries_` and `items_` are paired by index, so the three must have the same length
  // and order here.
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (!entries[i].same_look(entries_[i])) set_entry(items_[i].get(), entries[i]);
  entries_ = std::move(entries);
}

void SniItem::rebuild_menu(std::vector<DbusmenuEntry> entries) {
  root_ = Ref<DbusmenuMenuitem>(dbusmenu_menuitem_new());
  items_.clear();
  items_.reserve(entries.size());
  // Entries come parents first, so each one's parent is already made.
  for (const auto& e : entries) {
    Ref<DbusmenuMenuitem> made(dbusmenu_menuitem_new());
    set_entry(made.get(), e);
    if (e.item)
      connect_owning(made.get(), DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED, G_CALLBACK(on_item_activated),
                     Choice{handlers_, *e.item});
    // `parent` is an index into `items_`. For File, Open and Quit with parents top level, 0 and
    // top level, Open goes under `items_[0]` and the other two under the root.
    DbusmenuMenuitem* parent = e.parent == kDbusmenuTopLevel ? root_.get() : items_[e.parent].get();
    dbusmenu_menuitem_child_append(parent, made.get());
    items_.push_back(std::move(made));
  }
  entries_ = std::move(entries);
  // Handed over last, when the tree is complete, so hosts are not offered a half-built menu.
  dbusmenu_server_set_root(server_.get(), root_.get());
}

}  // namespace zuvo::runtime::gtk
