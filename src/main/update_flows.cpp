/*
 * Runs the update check and the install, telling the pages each step through events. The three
 * flows share one shape: announce, build an updater, stand down if a package manager owns the
 * installation, check, then report. They differ in who hears a failure: the page's check also
 * answers an error, the install only emits one, and the menu's check also writes to standard
 * error. Side effects go through UpdateRunEnv, which app_update_env fills with the real ones. A
 * process-wide flag admits one install at a time, while checks are not limited.
 */
#include "main/update_flows.hpp"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

#include "main/events.hpp"
#include "platform/platform.hpp"
#include "runtime/plugins/updater.hpp"
#include "updater/package/classify.hpp"

namespace zuvo::app {
namespace {

constexpr std::string_view kInitFailed = "UPDATER_INIT_FAILED";
constexpr std::string_view kCheckStage = "check";
// Goes through emit_classified_error, so the stage and code a page receives for a refused install
// depend on this wording.
constexpr std::string_view kInstallRunning =
    "An update is already being downloaded and installed; this request was not started";
// The progress bar's event comes at most this often (the last chunk's always comes).
constexpr auto kProgressInterval = std::chrono::milliseconds(250);

void emit(const AsyncApp& app, std::string_view event, Json payload) {
  // A page that cannot be told does not stop the run.
  (void)app.emit(event, std::move(payload));
}

void emit_status(const AsyncApp& app, events::UpdaterStatus status) {
  emit(app, events::kUpdaterStatus, Json(events::status_name(status)));
}

// An installation the package manager keeps is never replaced here, nor even checked: the run ends
// telling the user where updates come from.
bool stands_down(const AsyncApp& app, const UpdateRunEnv& env, const updater::Updater& updater) {
  if (updater.source() != updater::UpdateSource::PackageManager) return false;
  env.out(std::string(platform::kPackageManagerUpdates) + "\n");
  emit_status(app, events::UpdaterStatus::PackageManager);
  return true;
}

void emit_error(const AsyncApp& app, std::string_view stage, std::string_view code, const std::string& message) {
  emit(app, events::kUpdaterError, Json{{"code", code}, {"message", message}, {"stage", stage}});
}

// The stage and code a page branches on, derived from the failure's text.
updater::Classification emit_classified_error(const AsyncApp& app, const std::string& message) {
  auto kind = updater::classify_updater_error(message);
  emit_error(app, kind.stage, kind.code, message);
  return kind;
}

// Missing notes are sent as an empty string, so the page finds a string under "notes" either way.
void emit_available(const AsyncApp& app, const updater::UpdateRecord& update) {
  emit(app, events::kUpdaterAvailable,
       Json{{"current_version", update.current_version}, {"notes", update.notes.value_or("")}, {"version", update.version}});
}

void write_line(std::FILE* stream, std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stream);
  // Flushed per line, because a stream going to a pipe or file is normally buffered and progress
  // would show up late.
  std::fflush(stream);
}

// One install at a time: a second would replace the bundle the first is replacing.
std::atomic<bool> g_installing{false};

class InstallSlot {
 public:
  // exchange answers the old value: the first caller sees false and holds the slot, a second sees
  // true and does not. Testing and setting in one atomic step keeps two pool tasks from both
  // winning.
  InstallSlot() : held_(!g_installing.exchange(true)) {}
  ~InstallSlot() {
    // Only the holder clears the flag; a refused run that cleared it would let a third install
    // start beside the first.
    if (held_) g_installing = false;
  }
  // A copy would clear the flag when destroyed, while the original still counts on holding it.
  InstallSlot(const InstallSlot&) = delete;
  InstallSlot& operator=(const InstallSlot&) = delete;
  bool held() const { return held_; }

 private:
  bool held_;
};

// Page-side progress: cumulative bytes, sent a few times a second at most.
class ProgressEvents {
 public:
  explicit ProgressEvents(const AsyncApp& app) : app_(app) {}
  void chunk(std::size_t length, std::optional<std::uint64_t> total) {
    // Counted before the interval test, so a chunk that sends no event still shows in the next
    // one. Three chunks of 100 bytes at 0, 100 and 300 ms send 100 and then 300.
    downloaded_ += length;
    total_ = total;
    auto now = std::chrono::steady_clock::now();
    if (last_ && now - *last_ < kProgressInterval) return;
    last_ = now;
    send();
  }
  // Ignores the interval, so the final byte count goes out even if the last chunk was held back;
  // it may repeat the previous event.
  void complete() { send(); }

 private:
  void send() {
    emit(app_, events::kUpdaterProgress,
         Json{{"downloaded", downloaded_}, {"total", total_ ? Json(*total_) : Json(nullptr)}});
  }
  const AsyncApp& app_;
  std::uint64_t downloaded_ = 0;
  std::optional<std::uint64_t> total_;
  std::optional<std::chrono::steady_clock::time_point> last_;
};

// Gives lines such as "Downloaded 512 of Some(2048)", or "of None" when the size is unknown.
std::string total_text(std::optional<std::uint64_t> total) {
  return total ? "Some(" + std::to_string(*total) + ")" : std::string("None");
}

}  // namespace

// The closures keep a reference to app, not a copy, so the environment must not be used after app
// is gone.
UpdateRunEnv app_update_env(const AsyncApp& app) {
  UpdateRunEnv env;
  env.make_updater = [&app]() -> Result<updater::Updater> {
    const auto* plugin = app.plugin<runtime::UpdaterPlugin>();
    if (!plugin) return fail("the updater plug-in is not registered");
    auto executable = platform::executable_path();
    if (!executable) return fail(executable.error());
    updater::UpdaterConfig config{.endpoints = plugin->settings().endpoints,
                                  .pubkey = plugin->settings().pubkey,
                                  .current_version = app.config().version,
                                  .executable = *executable,
                                  .http = {}};
#ifdef ZUVO_DEV_UPDATE_CA_FILE
    // Development builds also trust the loopback update server's test CA, from a path the build fixed.
    if (std::error_code ec; std::filesystem::exists(ZUVO_DEV_UPDATE_CA_FILE, ec))
      config.http.extra_ca_file = std::filesystem::path(ZUVO_DEV_UPDATE_CA_FILE);
#endif
    return updater::Updater::create(std::move(config));
  };
  env.out = [](std::string_view line) { write_line(stdout, line); };
  env.err = [](std::string_view line) { write_line(stderr, line); };
  if (platform::this_platform().elevates_on_ui_thread) {
    // The system's scripting facility asks for the administrator's password from the UI thread only.
    env.install.run_elevated = [&app](const std::string& command) -> Status {
      // Two results are nested here: the outer one fails when the call could not be run on the UI
      // thread, the inner one is the command's own status. The closure borrows command, which
      // stays valid because this waits for the outcome.
      auto outcome =
          app.on_ui([&command](runtime::App&) { return platform::this_platform().run_elevated(command); });
      if (!outcome) return fail(outcome.error());
      return *outcome;
    };
  }
  env.restart = [&app] {
    auto executable = platform::executable_path();
    // Failing to find the executable or its restart target does not cancel the restart; the form
    // without a target is used instead.
    auto target = executable ? platform::this_platform().restart_target(*executable)
                             : Result<std::filesystem::path>(fail(executable.error()));
    if (target)
      app.restart(*target);
    else
      app.restart();
    // The event loop carries the restart out; this run has nothing more to do or answer.
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  };
  return env;
}

// An update that was found is told only through the event; the answer is the same empty Json as
// for being up to date or standing down.
Result<Json> run_check_flow(const AsyncApp& app, const UpdateRunEnv& env) {
  emit_status(app, events::UpdaterStatus::Checking);
  auto updater = env.make_updater();
  if (!updater) {
    // No classification here: failing to build an updater has a fixed stage and code, and the
    // answer reads "UPDATER_INIT_FAILED - " plus the text.
    emit_error(app, kCheckStage, kInitFailed, updater.error());
    return fail(std::string(kInitFailed) + " - " + updater.error());
  }
  if (stands_down(app, env, *updater)) return Json();
  auto found = updater->check();
  if (!found) {
    auto kind = emit_classified_error(app, found.error());
    return fail(std::string(kind.code) + " - " + found.error());
  }
  // The outer result says whether the check worked, the inner optional whether it found an update,
  // hence the double dereference below.
  if (!*found)
    emit_status(app, events::UpdaterStatus::UpToDate);
  else
    emit_available(app, **found);
  return Json();
}

// Answers an empty Json on failure too, so a page learns the outcome from the events alone.
Json run_install_flow(const AsyncApp& app, const UpdateRunEnv& env) {
  // Taken before anything else and released by the destructor on each return below, so a failed
  // run does not block the next one.
  InstallSlot slot;
  if (!slot.held()) {
    emit_classified_error(app, std::string(kInstallRunning));
    return Json();
  }
  // Sent before the check, so a page can see "downloading" followed by "up-to-date" or
  // "package-manager" with nothing downloaded.
  emit_status(app, events::UpdaterStatus::Downloading);
  auto updater = env.make_updater();
  if (!updater) {
    emit_error(app, kCheckStage, kInitFailed, updater.error());
    return Json();
  }
  if (stands_down(app, env, *updater)) return Json();
  auto found = updater->check();
  if (!found) {
    emit_classified_error(app, found.error());
    return Json();
  }
  if (!*found) {
    emit_status(app, events::UpdaterStatus::UpToDate);
    return Json();
  }
  env.out("Downloading and installing update...\n");
  ProgressEvents progress(app);
  auto installed = updater->download_and_install(
      **found,
      [&](std::size_t length, std::optional<std::uint64_t> total) {
        env.out("Downloaded " + std::to_string(length) + " of " + total_text(total) + "\n");
        progress.chunk(length, total);
      },
      [&] {
        // Sent before the installing line, so the progress bar has the full count before the
        // install step begins.
        progress.complete();
        env.out("Download complete, installing...\n");
      },
      env.install);
  if (!installed) {
    env.err("Failed to download/install update: " + installed.error() + "\n");
    emit_classified_error(app, installed.error());
    return Json();
  }
  env.out("Update installed successfully! Restarting app...\n");
  emit_status(app, events::UpdaterStatus::Installed);
  // With app_update_env's restart this call does not return, so the slot stays held and no other
  // install can start while the application is going down.
  env.restart();
  return Json();
}

// Nobody waits for an answer here, so the outcome goes to the events and the console. It stops at
// announcing an update and installs nothing.
void run_menu_check_flow(const AsyncApp& app, const UpdateRunEnv& env) {
  emit_status(app, events::UpdaterStatus::Checking);
  env.out("Checking for updates...\n");
  auto updater = env.make_updater();
  if (!updater) {
    // Unlike the two page flows, the stage and code for this failure come from its text.
    emit_classified_error(app, updater.error());
    env.err("Failed to get updater: " + updater.error() + "\n");
    return;
  }
  if (stands_down(app, env, *updater)) return;
  auto found = updater->check();
  if (!found) {
    emit_classified_error(app, found.error());
    env.err("Failed to check for updates: " + found.error() + "\n");
    return;
  }
  if (!*found) {
    env.out("No updates available - running latest version\n");
    emit_status(app, events::UpdaterStatus::UpToDate);
    return;
  }
  env.out("Update available: " + (*found)->current_version + " -> " + (*found)->version + "\n");
  emit_available(app, **found);
}

}  // namespace zuvo::app
