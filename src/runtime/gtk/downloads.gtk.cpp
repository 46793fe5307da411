// Downloads, left to WebKit, go into the download folder under the suggested name and replace what
// is there (or, told not to, fail and still delete it). Here each one is written under a hidden
// partial name of its own that nothing uses, WebKit is told never to overwrite, and only the
// finished file is renamed to the first free form of its name, by a rename that refuses to replace.
#include "runtime/gtk/downloads.gtk.hpp"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "base/text.hpp"
#include "runtime/contain.hpp"
#include "runtime/downloads/files.hpp"
#include "runtime/downloads/names.hpp"
#include "runtime/gtk/owned.gtk.hpp"

namespace zuvo::runtime::gtk {
namespace {
namespace fs = std::filesystem;
namespace dl = runtime::downloads;

// One line each on standard error, with the file's name only, never its address: addresses can
// carry tokens.
constexpr std::string_view kSaved = "Download saved: {}";
constexpr std::string_view kFailed = "Download failed: {} ({})";
constexpr std::string_view kCancelled = "cancelled";
constexpr std::string_view kNetwork = "the transfer failed";
constexpr std::string_view kDestination = "it could not be written to the download folder";

struct Pending {
  std::string name = std::string(dl::kFallbackName);  // sanitised, as suggested
  fs::path folder;
  fs::path part;         // empty until a destination is set
  bool created = false;  // WebKit made the partial file: only then is it ours to remove
  bool done = false;     // its line is printed; what follows is WebKit's echo
};
using Shared = std::shared_ptr<Pending>;

void report(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

void fail_download(Pending& pending, std::string_view reason) {
  if (pending.done) return;
  pending.done = true;
  // Its name was free and WebKit, told never to overwrite, made it: no one else's file is there.
  if (pending.created) ::unlink(pending.part.c_str());
  report(fill(kFailed, {pending.name, reason}));
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer data) {
  Pending& pending = **static_cast<Shared*>(data);
  contain("choosing where a download goes", [&] {
    pending.name = dl::sanitise_name(suggested ? suggested : "");
    const char* configured = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    auto folder = dl::download_folder(configured ? std::optional<fs::path>(configured) : std::nullopt, g_get_home_dir());
    auto part = folder ? dl::part_path(*folder, pending.name) : Result<fs::path>(fail(folder.error()));
    Owned<gchar> uri;
    if (part) uri.reset(g_filename_to_uri(part->c_str(), nullptr, nullptr));
    if (!uri) {
      fail_download(pending, part ? kDestination : part.error());
      webkit_download_cancel(download);
      return;
    }
    pending.folder = *folder;
    pending.part = *part;
    webkit_download_set_destination(download, uri.get());
  });
  return TRUE;
}

void on_failed(WebKitDownload*, GError* error, gpointer data) {
  Pending& pending = **static_cast<Shared*>(data);
  contain("a failed download", [&] {
    std::string_view reason = kNetwork;
    if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) reason = kCancelled;
    if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_DESTINATION)) reason = kDestination;
    fail_download(pending, reason);
  });
}

void on_created_destination(WebKitDownload*, gchar*, gpointer data) { (*static_cast<Shared*>(data))->created = true; }

// Also comes after `failed`: then there is nothing left to do.
void on_finished(WebKitDownload*, gpointer data) {
  Pending& pending = **static_cast<Shared*>(data);
  contain("a finished download", [&] {
    if (pending.done || pending.part.empty()) return;
    auto placed = dl::place(pending.part, pending.folder, pending.name);
    // What cannot be given a name is not kept under its hidden one either.
    if (!placed) return fail_download(pending, placed.error());
    pending.done = true;
    report(fill(kSaved, {placed->filename().string()}));
  });
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  webkit_download_set_allow_overwrite(download, FALSE);
  auto pending = std::make_shared<Pending>();
  connect_owning(download, "decide-destination", G_CALLBACK(on_decide_destination), pending);
  connect_owning(download, "created-destination", G_CALLBACK(on_created_destination), pending);
  connect_owning(download, "failed", G_CALLBACK(on_failed), pending);
  connect_owning(download, "finished", G_CALLBACK(on_finished), pending);
}

}  // namespace

void save_downloads(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
}

}  // namespace zuvo::runtime::gtk
