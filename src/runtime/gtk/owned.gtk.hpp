#pragma once
// Owning handles for what GLib, GTK and WebKit hand out, so that no early return can leak one and
// no other file releases anything by hand:
//   Ref<T>    a counted reference (GObjects, and the few other counted kinds named below); copies
//             share the object;
//   Owned<T>  the sole owner of anything else, released the way its kind is released;
//   out(h)    fills an Owned<T> from a `T**` out-parameter;
//   connect_owning / idle_owning / timeout_owning  hand user data to a signal or main-loop source
//             that frees it when it lets go.
#include <gio/gio.h>
#include <glib-object.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <utility>

namespace zuvo::runtime::gtk {

// ---- counted references ----

// How a counted kind takes and drops a reference: GObjects unless said otherwise.
template <class T>
struct RefCount {
  static T* take(T* p) { return static_cast<T*>(g_object_ref(p)); }
  static void drop(T* p) { g_object_unref(p); }
};
template <>
struct RefCount<WebKitScriptMessageReply> {
  static WebKitScriptMessageReply* take(WebKitScriptMessageReply* p) { return webkit_script_message_reply_ref(p); }
  static void drop(WebKitScriptMessageReply* p) { webkit_script_message_reply_unref(p); }
};

template <>
struct RefCount<GtkTargetList> {
  static GtkTargetList* take(GtkTargetList* p) { return gtk_target_list_ref(p); }
  static void drop(GtkTargetList* p) { gtk_target_list_unref(p); }
};

template <class T>
class Ref {
 public:
  Ref() = default;
  // Takes over a reference the caller owns.
  explicit Ref(T* owned) : p_(owned) {}
  // Takes a reference of its own to an object someone else holds.
  static Ref share(T* borrowed) { return Ref(borrowed ? RefCount<T>::take(borrowed) : nullptr); }
  // Owns a newly made widget outright, whoever it is added to later.
  static Ref sink(T* floating) { return Ref(floating ? static_cast<T*>(g_object_ref_sink(floating)) : nullptr); }

  Ref(const Ref& o) : Ref(share(o.get())) {}
  Ref(Ref&&) noexcept = default;
  Ref& operator=(Ref o) noexcept {
    p_.swap(o.p_);
    return *this;
  }

  T* get() const { return p_.get(); }
  explicit operator bool() const { return p_ != nullptr; }
  void reset() { p_.reset(); }

 private:
  struct Drop {
    void operator()(T* p) const { RefCount<T>::drop(p); }
  };
  std::unique_ptr<T, Drop> p_;
};

// ---- sole owners ----

// How each kind that is not a GObject is released. A kind without an entry here does not compile
// as Owned<T>: a GObject is held by Ref<T>.
template <class T>
struct Free;
template <> struct Free<gchar> { void operator()(gchar* p) const { g_free(p); } };
template <> struct Free<guchar> { void operator()(guchar* p) const { g_free(p); } };  // raw bytes, as GDK hands out properties
template <> struct Free<gchar*> { void operator()(gchar** p) const { g_strfreev(p); } };  // a NULL-ended string array
template <> struct Free<GBytes> { void operator()(GBytes* p) const { g_bytes_unref(p); } };
template <> struct Free<GError> { void operator()(GError* p) const { g_error_free(p); } };
template <> struct Free<GVariant> { void operator()(GVariant* p) const { g_variant_unref(p); } };
template <> struct Free<GList> { void operator()(GList* p) const { g_list_free(p); } };  // the links, not the items
template <> struct Free<GSource> { void operator()(GSource* p) const { g_source_unref(p); } };
template <> struct Free<GDBusNodeInfo> { void operator()(GDBusNodeInfo* p) const { g_dbus_node_info_unref(p); } };
template <> struct Free<WebKitSecurityOrigin> {
  void operator()(WebKitSecurityOrigin* p) const { webkit_security_origin_unref(p); }
};
template <> struct Free<WebKitUserScript> {
  void operator()(WebKitUserScript* p) const { webkit_user_script_unref(p); }
};

template <class T>
using Owned = std::unique_ptr<T, Free<T>>;

// The out-parameter of a call that hands over ownership, as in `g_file_set_contents(..., out(error))`.
// The handle is filled when the full expression ends: read it in the next statement, not the same one.
template <class T>
class OutParam {
 public:
  explicit OutParam(Owned<T>& owner) : owner_(owner) {}
  ~OutParam() {
    if (raw_) owner_.reset(raw_);
  }
  OutParam(const OutParam&) = delete;
  OutParam& operator=(const OutParam&) = delete;
  operator T**() { return &raw_; }

 private:
  Owned<T>& owner_;
  T* raw_ = nullptr;
};
template <class T>
OutParam<T> out(Owned<T>& owner) {
  return OutParam<T>(owner);
}

// A target table made from a target list, freed with the length GTK gave it. The length is an out
// value of the same call that makes the table, so the two are made together here and nowhere else
// can a table be freed with a length read too early.
class TargetTable {
 public:
  explicit TargetTable(GtkTargetList* list) : entries_(gtk_target_table_new_from_list(list, &count_)) {}
  ~TargetTable() {
    if (entries_) gtk_target_table_free(entries_, count_);
  }
  TargetTable(const TargetTable&) = delete;
  TargetTable& operator=(const TargetTable&) = delete;

  const GtkTargetEntry* entries() const { return entries_; }
  guint count() const { return guint(count_); }

 private:
  gint count_ = 0;  // before entries_: filled while entries_ is made
  GtkTargetEntry* entries_;
};

// ---- user data that GLib keeps ----

template <class Data>
void release_data(gpointer data) {
  delete static_cast<Data*>(data);
}
template <class Data>
void release_closure_data(gpointer data, GClosure*) {
  release_data<Data>(data);
}

// Connects `callback` with its own copy of `data`, freed when the handler is disconnected (at the
// latest when the instance goes).
template <class Data>
gulong connect_owning(gpointer instance, const char* signal, GCallback callback, Data data) {
  return g_signal_connect_data(instance, signal, callback, new Data(std::move(data)), release_closure_data<Data>,
                               GConnectFlags(0));
}
// The clipboard's data, handed over with `set_with_data`: freed when the clipboard lets it go.
template <class Data>
gboolean set_clipboard_owning(GtkClipboard* clipboard, const GtkTargetEntry* targets, guint count,
                              GtkClipboardGetFunc get, Data data) {
  auto* held = new Data(std::move(data));
  const gboolean taken = gtk_clipboard_set_with_data(
      clipboard, targets, count, get, [](GtkClipboard*, gpointer p) { release_data<Data>(p); }, held);
  if (!taken) release_data<Data>(held);  // the clipboard never took it, so it will never let go
  return taken;
}
// A main-loop source that owns `data` until it is removed.
template <class Data>
guint idle_owning(gint priority, GSourceFunc function, Data data) {
  return g_idle_add_full(priority, function, new Data(std::move(data)), release_data<Data>);
}
template <class Data>
guint timeout_owning(guint milliseconds, GSourceFunc function, Data data) {
  return g_timeout_add_full(G_PRIORITY_DEFAULT, milliseconds, function, new Data(std::move(data)), release_data<Data>);
}

}  // namespace zuvo::runtime::gtk
