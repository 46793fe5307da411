// The application's life: a single-instance GtkApplication whose event loop owns the main thread,
// links handed over from later launches, posted work, exit and restart.
#include <glib-unix.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "runtime/contain.hpp"
#include "runtime/fatal.hpp"
#include "runtime/gtk/backend.gtk.hpp"
#include "runtime/gtk/launch_args.hpp"
#include "runtime/gtk/url_scheme.gtk.hpp"
#include "runtime/runtime.hpp"

namespace zuvo::runtime::gtk {
namespace {

std::string application_id(const std::string& identifier) {
  if (g_application_id_is_valid(identifier.c_str())) return identifier;
  std::string id;
  for (char c : identifier) id += (g_ascii_isalnum(c) || c == '.' || c == '_') ? c : '_';
  if (!g_application_id_is_valid(id.c_str())) id = "app." + id;
  return id;
}

std::vector<std::string> handled_schemes(Runtime& runtime) {
  return runtime.integration().url_schemes;
}

// The startup-notification id the launcher gave the later launch, if any: the window manager focuses a
// window that carries it.
std::string startup_id_of(GApplicationCommandLine* command_line) {
  const Owned<GVariant> data(g_application_command_line_get_platform_data(command_line));
  if (!data) return {};
  const gchar* id = nullptr;
  if (!g_variant_lookup(data.get(), "desktop-startup-id", "&s", &id) || !id) return {};
  return id;
}

gboolean run_posted(gpointer task) {
  contain("a task on the UI thread", *static_cast<std::function<void()>*>(task));
  return G_SOURCE_REMOVE;
}

}  // namespace

GtkBackend::GtkBackend() : main_thread_(std::this_thread::get_id()) {}

GtkBackend::~GtkBackend() = default;

int GtkBackend::run(Runtime& runtime) {
  runtime_ = &runtime;
  app_id_ = application_id(runtime.context().config.identifier);
  app_ = Ref<GtkApplication>(gtk_application_new(app_id_.c_str(), G_APPLICATION_HANDLES_COMMAND_LINE));
  g_signal_connect(app_.get(), "startup", G_CALLBACK(+[](GApplication*, gpointer self) {
    try {
      static_cast<GtkBackend*>(self)->on_startup();
    } catch (...) {
      fatal(call_threw("start-up").error());
    }
  }), this);
  g_signal_connect(app_.get(), "command-line", G_CALLBACK(+[](GApplication*, GApplicationCommandLine* cl, gpointer self) -> int {
    contain("a launch's command line", [&] { static_cast<GtkBackend*>(self)->on_command_line(cl); });
    return 0;
  }), this);
  // A launcher that activates the application over D-Bus instead of starting the executable.
  g_signal_connect(app_.get(), "activate", G_CALLBACK(+[](GApplication*, gpointer self) {
    contain("an activation", [&] { static_cast<GtkBackend*>(self)->reopen({}); });
  }), this);

  auto args = forwarded_arguments(own_command_line(), handled_schemes(runtime));
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int status = g_application_run(G_APPLICATION(app_.get()), static_cast<int>(args.size()), argv.data());
  // Quit leaves the windows where they are: their last geometry is written down now.
  if (window_memory_) window_memory_->remember_all();
  // A launch that only handed its links to the running instance answers that instance's status.
  return started_ ? exit_code_ : status;
}

void GtkBackend::on_startup() {
  started_ = true;
  // Closing every window must not end the application; only exit() does.
  g_application_hold(G_APPLICATION(app_.get()));
  // The session ending (SIGTERM at logout) or Ctrl+C ends the event loop the way Quit does, so
  // pages' storage and the clipboard are handed over before the process goes.
  for (int signal : {SIGTERM, SIGINT, SIGHUP})
    g_unix_signal_add(signal, +[](gpointer self) -> gboolean {
      contain("the end of the session", [&] { static_cast<GtkBackend*>(self)->exit(0); });
      return G_SOURCE_CONTINUE;
    }, this);
  create_windows();
  const auto& config = runtime_->context().config;
  // A failed registration leaves links unrouted and the launchers without the application, but the
  // application usable.
  (void)register_desktop_entry(app_id_, {.name = config.product_name, .comment = config.package.description,
                                         .executable = {}, .icon = app_id_, .wm_class = gdk_get_program_class(),
                                         .schemes = handled_schemes(*runtime_)});
  if (auto st = runtime_->ready(); !st) fatal(st.error());
  ready_ = true;
  theme_watch_ = std::make_unique<ThemeWatch>([this](Theme theme) { runtime_->theme_changed(theme); });
  if (!queued_urls_.empty()) deliver_urls(std::exchange(queued_urls_, {}));
}

void GtkBackend::on_command_line(GApplicationCommandLine* command_line) {
  gint argc = 0;
  const Owned<gchar*> argv(g_application_command_line_get_arguments(command_line, &argc));
  std::vector<std::string> args(argv.get(), argv.get() + argc);
  auto urls = addresses_in(args);
  if (urls.empty()) {
    // The first launch's own command line shows what the configuration says; a later one with
    // nothing to open is the user asking for the application.
    if (g_application_command_line_get_is_remote(command_line)) reopen(startup_id_of(command_line));
    return;
  }
  if (ready_)
    deliver_urls(std::move(urls));
  else
    queued_urls_.insert(queued_urls_.end(), urls.begin(), urls.end());
}

void GtkBackend::deliver_urls(std::vector<std::string> urls) { runtime_->open_urls(std::move(urls)); }

void GtkBackend::reopen(std::string startup_id) {
  // Before start-up is done the configured windows are still being shown anyway.
  if (!ready_) return;
  // Windows focused while the runtime answers are focused on behalf of the launch.
  struct Done {
    GtkBackend& self;
    ~Done() { self.launch_focus_.reset(); }
  } done{*this};
  launch_focus_ = std::move(startup_id);
  runtime_->reopened();
}

void GtkBackend::post_to_main(std::function<void()> task) {
  idle_owning(G_PRIORITY_DEFAULT, run_posted, std::move(task));
}

void GtkBackend::exit(int code) {
  if (!on_main_thread()) {
    post_to_main([this, code] { exit(code); });
    return;
  }
  exit_code_ = code;
  if (app_) g_application_quit(G_APPLICATION(app_.get()));
}

void GtkBackend::restart(const std::filesystem::path& executable) {
  if (!on_main_thread()) {
    post_to_main([this, executable] { restart(executable); });
    return;
  }
  if (window_memory_) window_memory_->remember_all();  // exec ends this process without a quit
  std::fflush(stdout);
  std::fflush(stderr);
  // Give up the single-instance name first, or the new process would find it taken and hand its
  // (empty) command line to this one, which is about to disappear.
  if (GDBusConnection* bus = app_ ? g_application_get_dbus_connection(G_APPLICATION(app_.get())) : nullptr) {
    // Waited for, so the name is free before the exec; the answer itself does not matter.
    const Owned<GVariant> released(g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ReleaseName",
        g_variant_new("(s)", app_id_.c_str()), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr));
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
  }
  auto args = own_command_line();
  if (args.empty()) args.emplace_back(executable.string());
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  if (execv(executable.c_str(), argv.data()) != 0) std::fprintf(stderr, "restart failed: %s\n", std::strerror(errno));
  std::fflush(stderr);
  ::_exit(1);
}

Status GtkBackend::set_activation_policy(ActivationPolicy) {
  // Linux desktops have no activation policy; windows and the tray icon are all there is.
  return {};
}

Status GtkBackend::open_external(std::string_view url) {
  Owned<GError> error;
  if (g_app_info_launch_default_for_uri(std::string(url).c_str(), nullptr, out(error))) return {};
  return fail(error ? std::string(error->message) : "no application handles " + std::string(url));
}

}  // namespace zuvo::runtime::gtk

namespace zuvo::runtime {

std::unique_ptr<Backend> make_platform_backend() { return std::make_unique<gtk::GtkBackend>(); }

}  // namespace zuvo::runtime
