/*
 * Listens for key presses on each attached window, turns them into a WindowKey and acts on that
 * window's view or find bar. Each window has an Attached record, whose address is the data of both
 * signal handlers and which lives until the window's destroy signal or the end of WindowShortcuts.
 * Zoom is the shared state: a zoom key in one window changes zoom_, then every attached view, then
 * the file.
 */
#include "runtime/gtk/shortcuts.gtk.hpp"

#include <algorithm>
#include <cstdio>

#include "base/text.hpp"
#include "runtime/contain.hpp"
#include "runtime/gtk/find_bar.gtk.hpp"
#include "runtime/gtk/owned.gtk.hpp"
#include "runtime/zoom.hpp"

namespace zuvo::runtime::gtk {
namespace {

constexpr std::string_view kZoomNotSaved = "Zoom level not saved: {}";

// The default mask drops lock keys, so Ctrl with Num Lock on still reads as Ctrl alone. Whatever
// is left beside Ctrl, Shift and Alt counts as super, so a key held with Hyper or Meta is not
// taken for the bare key.
KeyModifiers modifiers_of(guint state) {
  const guint mods = state & gtk_accelerator_get_default_mod_mask();
  return {.ctrl = (mods & GDK_CONTROL_MASK) != 0,
          .shift = (mods & GDK_SHIFT_MASK) != 0,
          .alt = (mods & GDK_MOD1_MASK) != 0,
          .super = (mods & ~guint(GDK_CONTROL_MASK | GDK_SHIFT_MASK | GDK_MOD1_MASK)) != 0};
}

std::optional<WindowKey> key_of(const GdkEventKey& event) {
  const KeyModifiers modifiers = modifiers_of(event.state);
  if (const char* name = gdk_keyval_name(event.keyval))
    if (auto key = window_key(name, modifiers)) return key;
  // On a layout without Latin letters, Ctrl+R is the key that is R in the first layout, as menu
  // accelerators have it.
  if (event.group == 0 || !event.window) return std::nullopt;
  guint keyval = 0;
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(event.window));
  // Only the group is forced to 0; the event's state is passed on, so Shift still picks the
  // shifted symbol of that key.
  if (!gdk_keymap_translate_keyboard_state(keymap, event.hardware_keycode, GdkModifierType(event.state), 0, &keyval,
                                           nullptr, nullptr, nullptr))
    return std::nullopt;
  const char* name = gdk_keyval_name(keyval);
  return name ? window_key(name, modifiers) : std::nullopt;
}

}  // namespace

struct WindowShortcuts::Attached {
  WindowShortcuts* owner = nullptr;
  Ref<GtkWindow> window;  // kept so the handlers can be disconnected whatever happened to it
  Ref<WebKitWebView> view;
  std::unique_ptr<FindBar> find;
  gulong key_handler = 0;
  gulong destroy_handler = 0;

  // Runs before the members are released, so the window reference is still held here. An id is 0
  // if its handler was never connected, and a destroyed window may have dropped its handlers
  // already, hence both checks.
  ~Attached() {
    for (gulong id : {key_handler, destroy_handler})
      if (id && g_signal_handler_is_connected(window.get(), id)) g_signal_handler_disconnect(window.get(), id);
  }
};

// zoom_ is loaded from zoom_file_, so zoom_file_ has to stay declared first in the class.
WindowShortcuts::WindowShortcuts(std::filesystem::path zoom_file)
    : zoom_file_(std::move(zoom_file)), zoom_(zoom_file_.empty() ? kDefaultZoom : load_zoom_state(zoom_file_)) {}

// Defined here because destroying attached_ needs the complete Attached.
WindowShortcuts::~WindowShortcuts() = default;

void WindowShortcuts::attach(GtkWindow* window, WebKitWebView* view, bool find_bar) {
  auto attached = std::make_unique<Attached>();
  attached->owner = this;
  attached->window = Ref<GtkWindow>::share(window);
  attached->view = Ref<WebKitWebView>::share(view);
  if (find_bar) attached->find = std::make_unique<FindBar>(view);
  webkit_web_view_set_zoom_level(view, zoom_);
  // After the window's own handling: its menu accelerators first, then the focused widget. The
  // webview hands every key to the page and sends back, as a second event, only those the page
  // did not take; so a page that calls preventDefault keeps its key.
  attached->key_handler = g_signal_connect_after(window, "key-press-event", G_CALLBACK(+[](GtkWidget*, GdkEventKey* event, gpointer data) -> gboolean {
    auto& attached = *static_cast<Attached*>(data);
    return contain_or("a window shortcut", gboolean(FALSE), [&]() -> gboolean {
      const auto key = key_of(*event);
      return key && attached.owner->act(attached, *key);
    });
  }), attached.get());
  attached->destroy_handler = g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
    auto* attached = static_cast<Attached*>(data);
    // detach frees the Attached this handler was given, so nothing may use it after that call.
    contain("a window's end", [&] { attached->owner->detach(attached); });
  }), attached.get());
  // Moving the unique_ptr, or the vector growing later, leaves the Attached at the address both
  // handlers hold.
  attached_.push_back(std::move(attached));
}

// True tells GTK the key was handled and ends the signal; false lets it pass, as for find keys in
// a window without a find bar, or CloseFind while the bar is closed.
bool WindowShortcuts::act(Attached& attached, WindowKey key) {
  switch (key) {
    case WindowKey::Reload: webkit_web_view_reload(attached.view.get()); return true;
    case WindowKey::ReloadFromNetwork: webkit_web_view_reload_bypass_cache(attached.view.get()); return true;
    case WindowKey::ZoomIn: set_zoom(zoom_in(zoom_)); return true;
    case WindowKey::ZoomOut: set_zoom(zoom_out(zoom_)); return true;
    case WindowKey::ZoomReset: set_zoom(kDefaultZoom); return true;
    case WindowKey::Find:
      if (!attached.find) return false;
      attached.find->open();
      return true;
    case WindowKey::FindNext:
      if (!attached.find) return false;
      attached.find->find_next();
      return true;
    case WindowKey::FindPrevious:
      if (!attached.find) return false;
      attached.find->find_previous();
      return true;
    case WindowKey::CloseFind:
      if (!attached.find || !attached.find->is_open()) return false;
      attached.find->close();
      return true;
  }
  return false;
}

void WindowShortcuts::set_zoom(double level) {
  if (level == zoom_) return;
  zoom_ = level;
  // The views change before the file is written, so a failed save still leaves all windows at one
  // level.
  for (const auto& attached : attached_) webkit_web_view_set_zoom_level(attached->view.get(), zoom_);
  if (zoom_file_.empty()) return;
  // Not fatal: the next run starts at the level written last.
  if (auto error = save_zoom_state(zoom_file_, zoom_)) std::fprintf(stderr, "%s\n", fill(kZoomNotSaved, {*error}).c_str());
}

void WindowShortcuts::detach(const Attached* attached) {
  std::erase_if(attached_, [attached](const auto& a) { return a.get() == attached; });
}

}  // namespace zuvo::runtime::gtk
