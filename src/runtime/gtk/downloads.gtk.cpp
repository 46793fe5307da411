// Downloads, left to WebKit, go into the download folder under the suggested name and replace what
// is there (or, told not to, fail and still delete it). Here each one is written under a hidden
// partial name of its own that nothing uses, WebKit is told never to overwrite, and only the
// finished file is renamed to the first free form of its name, by a rename that refuses to replace.
// What the user asked for by hand ("Save Image As…", a link whose answer is a file) first asks
// where, in a save dialog that starts in the download folder at a free name.
#include "runtime/gtk/downloads.gtk.hpp"

#include <libsoup/soup.h>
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
#include "runtime/downloads/offer.hpp"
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

constexpr const char* kSaveImageAs = "Save Image As…";
constexpr const char* kDialogTitle = "Save File";

// On a download: ask the user where it goes.
constexpr const char* kAskKey = "zuvo-download-asks";
// On a view: the address of the answer it just offered for download, whose download asks.
constexpr const char* kOfferedKey = "zuvo-download-offered";

struct Pending {
  DesktopNotices* notices = nullptr;
  std::string name = std::string(dl::kFallbackName);  // sanitised, as suggested or chosen
  fs::path folder;
  fs::path part;         // empty until a destination is set
  bool created = false;  // WebKit made the partial file: only then is it ours to remove
  bool done = false;     // its line is printed; what follows is WebKit's echo
  Ref<GtkFileChooserNative> dialog;  // while the user chooses
};
using Shared = std::shared_ptr<Pending>;

struct Choice {
  Shared pending;
  Ref<WebKitDownload> download;
};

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
  // The user who cancelled knows.
  if (reason != kCancelled) pending.notices->download_failed(pending.name, reason);
}

Result<fs::path> default_folder() {
  const char* configured = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  return dl::download_folder(configured ? std::optional<fs::path>(configured) : std::nullopt, g_get_home_dir());
}

// Lets WebKit write the download under a free partial name in `folder`.
void start_writing(WebKitDownload* download, Pending& pending, const Result<fs::path>& folder) {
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
}

void on_chosen(GtkNativeDialog* dialog, gint response, gpointer data) {
  const Choice& choice = *static_cast<Choice*>(data);
  Pending& pending = *choice.pending;
  contain("a chosen place for a download", [&] {
    // Held until the handler ends; the pending download lets go of it, which ends the cycle.
    const Ref<GtkFileChooserNative> held = std::exchange(pending.dialog, {});
    Owned<gchar> file(response == GTK_RESPONSE_ACCEPT ? gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))
                                                       : nullptr);
    if (!file) {
      fail_download(pending, kCancelled);
      webkit_download_cancel(choice.download.get());
      return;
    }
    const fs::path chosen(file.get());
    // The chosen name, or its first free numbered form should it be taken: never a replacement.
    pending.name = dl::sanitise_name(chosen.filename().string());
    start_writing(choice.download.get(), pending, Result<fs::path>(chosen.parent_path()));
  });
}

void ask_where(WebKitDownload* download, const Shared& pending, const Result<fs::path>& folder) {
  GtkWindow* parent = nullptr;
  if (WebKitWebView* view = webkit_download_get_web_view(download))
    if (GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view)); GTK_IS_WINDOW(top)) parent = GTK_WINDOW(top);
  Ref<GtkFileChooserNative> dialog(
      gtk_file_chooser_native_new(kDialogTitle, parent, GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel"));
  auto* chooser = GTK_FILE_CHOOSER(dialog.get());
  std::string name = pending->name;
  if (folder) {
    gtk_file_chooser_set_current_folder(chooser, folder->c_str());
    const auto taken = [&](const std::string& n) { return dl::name_taken(*folder, n); };
    if (auto unused = dl::free_name(name, taken)) name = *unused;
  }
  gtk_file_chooser_set_current_name(chooser, name.c_str());
  connect_owning(dialog.get(), "response", G_CALLBACK(on_chosen), Choice{pending, Ref<WebKitDownload>::share(download)});
  pending->dialog = dialog;
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog.get()));
}

// Whether the user asked for this download by hand.
bool asks(WebKitDownload* download) {
  if (g_object_get_data(G_OBJECT(download), kAskKey)) return true;
  WebKitWebView* view = webkit_download_get_web_view(download);
  WebKitURIResponse* response = webkit_download_get_response(download);
  const char* offered = view ? static_cast<const char*>(g_object_get_data(G_OBJECT(view), kOfferedKey)) : nullptr;
  const char* uri = response ? webkit_uri_response_get_uri(response) : nullptr;
  if (!offered || !uri || std::string_view(offered) != uri) return false;
  g_object_set_data(G_OBJECT(view), kOfferedKey, nullptr);
  return true;
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer data) {
  const Shared& pending = *static_cast<Shared*>(data);
  contain("choosing where a download goes", [&] {
    pending->name = dl::sanitise_name(suggested ? suggested : "");
    const auto folder = default_folder();
    if (asks(download))
      ask_where(download, pending, folder);  // the download waits for the answer
    else
      start_writing(download, *pending, folder);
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
    pending.notices->download_saved(*placed);
  });
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer notices) {
  webkit_download_set_allow_overwrite(download, FALSE);
  auto pending = std::make_shared<Pending>();
  pending->notices = static_cast<DesktopNotices*>(notices);
  connect_owning(download, "decide-destination", G_CALLBACK(on_decide_destination), pending);
  connect_owning(download, "created-destination", G_CALLBACK(on_created_destination), pending);
  connect_owning(download, "failed", G_CALLBACK(on_failed), pending);
  connect_owning(download, "finished", G_CALLBACK(on_finished), pending);
}

struct ImageToSave {
  Ref<WebKitWebView> view;
  std::string address;
};

}  // namespace

void save_downloads(WebKitWebContext* context, DesktopNotices& notices) {
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), &notices);
}

WebKitContextMenuItem* save_image_as_item(WebKitWebView* view, const char* image_address) {
  Ref<GSimpleAction> action(g_simple_action_new("save-image-as", nullptr));
  connect_owning(action.get(), "activate", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer data) {
    const auto& image = *static_cast<ImageToSave*>(data);
    contain("saving an image", [&] {
      const Ref<WebKitDownload> download(webkit_web_view_download_uri(image.view.get(), image.address.c_str()));
      if (download) g_object_set_data(G_OBJECT(download.get()), kAskKey, GINT_TO_POINTER(1));
    });
  }), ImageToSave{Ref<WebKitWebView>::share(view), image_address});
  // The item holds the action from here on.
  return webkit_context_menu_item_new_from_gaction(G_ACTION(action.get()), kSaveImageAs, nullptr);
}

gboolean offer_download(WebKitWebView* view, WebKitResponsePolicyDecision* decision) {
  return contain_or("an answer the view may not show", gboolean(FALSE), [&]() -> gboolean {
    WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
    SoupMessageHeaders* headers = response ? webkit_uri_response_get_http_headers(response) : nullptr;
    const char* disposition = headers ? soup_message_headers_get_one(headers, "Content-Disposition") : nullptr;
    const dl::LoadedAnswer answer{
        .main_frame = bool(webkit_response_policy_decision_is_main_frame_main_resource(decision)),
        .displayable = bool(webkit_response_policy_decision_is_mime_type_supported(decision)),
        .disposition = disposition ? disposition : ""};
    const char* uri = response ? webkit_uri_response_get_uri(response) : nullptr;
    if (!uri || !dl::offered_for_download(answer)) return FALSE;
    g_object_set_data_full(G_OBJECT(view), kOfferedKey, g_strdup(uri), g_free);
    webkit_policy_decision_download(WEBKIT_POLICY_DECISION(decision));
    return TRUE;
  });
}

}  // namespace zuvo::runtime::gtk
