#include "runtime/gtk/window_memory.gtk.hpp"

#include <cstdio>

#include "base/text.hpp"

namespace zuvo::runtime::gtk {
namespace {

// A move or resize by hand is a stream of configure events; the state is written once it stops.
constexpr guint kSettleMs = 500;
constexpr std::string_view kNotSaved = "Window state not saved: {}";

std::vector<MonitorArea> monitor_areas(GtkWindow* window) {
  std::vector<MonitorArea> out;
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  if (!display) return out;
  for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    if (!monitor) continue;
    GdkRectangle area{};
    gdk_monitor_get_workarea(monitor, &area);
    out.push_back({{area.x, area.y, area.width, area.height}, gdk_monitor_is_primary(monitor) != FALSE});
  }
  return out;
}

}  // namespace

struct WindowMemory::Followed {
  std::string label;
  Ref<GtkWindow> window;  // kept alive so the handler can be disconnected whatever happened to it
  gulong configure_handler = 0;

  ~Followed() {
    if (configure_handler && g_signal_handler_is_connected(window.get(), configure_handler))
      g_signal_handler_disconnect(window.get(), configure_handler);
  }
};

WindowMemory::WindowMemory(std::filesystem::path file) : file_(std::move(file)) {
  if (!file_.empty()) remembered_ = written_ = load_window_state(file_);
}

WindowMemory::~WindowMemory() {
  if (settle_timer_) g_source_destroy(settle_timer_.get());
}

void WindowMemory::follow(GtkWindow* window, const WindowConfig& config) {
  if (file_.empty() || !config.resizable || !config.visible) return;
  if (const auto it = remembered_.find(config.label); it != remembered_.end()) {
    const MinimumSize minimum{int(config.min_width.value_or(0)), int(config.min_height.value_or(0))};
    const WindowRect placed = place_remembered(it->second.normal, monitor_areas(window), minimum);
    gtk_window_set_position(window, GTK_WIN_POS_NONE);
    gtk_window_set_default_size(window, placed.width, placed.height);
    gtk_window_move(window, placed.x, placed.y);
    if (it->second.maximized) gtk_window_maximize(window);
  }
  auto followed = std::make_unique<Followed>();
  followed->label = config.label;
  followed->window = Ref<GtkWindow>::share(window);
  followed->configure_handler = g_signal_connect(window, "configure-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
    static_cast<WindowMemory*>(self)->schedule();
    return FALSE;  // GTK's own handling goes on
  }), this);
  followed_.push_back(std::move(followed));
}

void WindowMemory::schedule() {
  if (settle_timer_) g_source_destroy(settle_timer_.get());
  settle_timer_.reset(g_timeout_source_new(kSettleMs));
  g_source_set_callback(settle_timer_.get(), +[](gpointer self) -> gboolean {
    auto& memory = *static_cast<WindowMemory*>(self);
    // Dropping the handle here is safe: the main loop holds the source while it runs.
    memory.settle_timer_.reset();
    memory.remember_all();
    return G_SOURCE_REMOVE;
  }, this, nullptr);
  g_source_attach(settle_timer_.get(), nullptr);
}

void WindowMemory::sample(Followed& followed) {
  GtkWindow* window = followed.window.get();
  // A hidden or minimised window tells nothing new: what was taken while it was shown stands.
  if (!gtk_widget_get_mapped(GTK_WIDGET(window))) return;
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  const GdkWindowState state = surface ? gdk_window_get_state(surface) : GdkWindowState(0);
  if (state & (GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_FULLSCREEN)) return;
  auto& entry = remembered_[followed.label];
  if (gtk_window_is_maximized(window)) {
    // The normal rectangle stays the one from before: un-maximising goes back to it.
    entry.maximized = true;
    if (entry.normal.width <= 0) gtk_window_get_size(window, &entry.normal.width, &entry.normal.height);
    return;
  }
  entry.maximized = false;
  gtk_window_get_position(window, &entry.normal.x, &entry.normal.y);
  gtk_window_get_size(window, &entry.normal.width, &entry.normal.height);
}

void WindowMemory::remember_now(std::string_view label) {
  for (auto& f : followed_)
    if (f->label == label) sample(*f);
  write();
}

void WindowMemory::remember_all() {
  if (settle_timer_) {
    g_source_destroy(settle_timer_.get());
    settle_timer_.reset();
  }
  for (auto& f : followed_) sample(*f);
  write();
}

void WindowMemory::write() {
  if (file_.empty() || remembered_ == written_) return;
  if (auto error = save_window_state(file_, remembered_)) {
    // Not fatal: the window opens where the configuration says next time.
    std::fprintf(stderr, "%s\n", fill(kNotSaved, {*error}).c_str());
    return;
  }
  written_ = remembered_;
}

}  // namespace zuvo::runtime::gtk
