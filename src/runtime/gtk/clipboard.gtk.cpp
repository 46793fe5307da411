// The desktop clipboard: one offer of several types, served on request from memory while the
// application owns the clipboard.
#include "runtime/gtk/backend.gtk.hpp"
#include "runtime/gtk/owned.gtk.hpp"

namespace zuvo::runtime::gtk {
namespace {

GtkClipboard* desktop_clipboard() {
  GdkDisplay* display = gdk_display_get_default();
  return display ? gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD) : nullptr;
}

void serve(GtkClipboard*, GtkSelectionData* selection, guint index, gpointer data) {
  const auto& offer = *static_cast<const ClipboardOffer*>(data);
  if (index >= offer.size()) return;
  const ClipboardFlavor& flavor = offer[index];
  if (flavor.mime_type == kPlainTextType) {
    // Whichever text target was asked for (UTF8_STRING, STRING, text/plain…), GTK converts.
    gtk_selection_data_set_text(selection, flavor.data.data(), gint(flavor.data.size()));
    return;
  }
  gtk_selection_data_set(selection, gtk_selection_data_get_target(selection), 8,
                         reinterpret_cast<const guchar*>(flavor.data.data()), gint(flavor.data.size()));
}

}  // namespace

Status GtkBackend::set_clipboard(ClipboardOffer offer) {
  GtkClipboard* clipboard = desktop_clipboard();
  if (!clipboard) return fail("there is no clipboard without a display");
  Ref<GtkTargetList> targets(gtk_target_list_new(nullptr, 0));
  for (guint i = 0; i < offer.size(); ++i) {
    if (offer[i].mime_type == kPlainTextType)
      gtk_target_list_add_text_targets(targets.get(), i);
    else
      gtk_target_list_add(targets.get(), gdk_atom_intern(offer[i].mime_type.c_str(), FALSE), 0, i);
  }
  const TargetTable table(targets.get());
  if (!set_clipboard_owning(clipboard, table.entries(), table.count(), serve, std::move(offer)))
    return fail("the desktop did not let the application take the clipboard");
  // Every type may be kept by a clipboard manager: GtkApplication hands storable content over when
  // it shuts down, so what the user copied stays pasteable after the application is gone.
  gtk_clipboard_set_can_store(clipboard, nullptr, 0);
  return {};
}

}  // namespace zuvo::runtime::gtk
