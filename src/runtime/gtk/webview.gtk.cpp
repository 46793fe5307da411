/*
 * Hosts one WebKit view and joins it to the page bridge. The constructor puts the scripts and the
 * message handler into a content manager, builds the view on it and connects the view's signals.
 * From then on page messages, commits and process ends flow to the bridge, which answers through
 * evaluate_in_bridge_world, while navigation, new windows and right-click menus are decided here.
 * Signal handlers and timers hold a raw pointer to the Webview, so the destructor has to cut them
 * all off.
 */
#include "runtime/gtk/webview.gtk.hpp"

#include <algorithm>

#include "runtime/bridge/scripts.hpp"
#include "runtime/contain.hpp"
#include "runtime/gtk/backend.gtk.hpp"
#include "runtime/gtk/bridge_reply.gtk.hpp"
#include "runtime/gtk/downloads.gtk.hpp"
#include "runtime/gtk/web_menu.hpp"
#include "runtime/runtime.hpp"

namespace zuvo::runtime::gtk {
namespace {

// The one entry the application adds to a page's own right-click menu.
constexpr const char* kOpenLinkInBrowser = "Open Link in Browser";

// The StockAction numbers are written out by hand so the menu planning needs no WebKit header.
// Each line here stops the build if a number differs from the toolkit's, for example if OpenLink,
// 1, were not WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK.
#define ZUVO_SAME_ACTION(ours, webkit) static_assert(int(StockAction::ours) == int(WEBKIT_CONTEXT_MENU_ACTION_##webkit))
ZUVO_SAME_ACTION(None, NO_ACTION);
ZUVO_SAME_ACTION(OpenLink, OPEN_LINK);
ZUVO_SAME_ACTION(OpenLinkInNewWindow, OPEN_LINK_IN_NEW_WINDOW);
ZUVO_SAME_ACTION(DownloadLink, DOWNLOAD_LINK_TO_DISK);
ZUVO_SAME_ACTION(CopyLink, COPY_LINK_TO_CLIPBOARD);
ZUVO_SAME_ACTION(OpenImageInNewWindow, OPEN_IMAGE_IN_NEW_WINDOW);
ZUVO_SAME_ACTION(DownloadImage, DOWNLOAD_IMAGE_TO_DISK);
ZUVO_SAME_ACTION(CopyImage, COPY_IMAGE_TO_CLIPBOARD);
ZUVO_SAME_ACTION(CopyImageAddress, COPY_IMAGE_URL_TO_CLIPBOARD);
ZUVO_SAME_ACTION(OpenFrameInNewWindow, OPEN_FRAME_IN_NEW_WINDOW);
ZUVO_SAME_ACTION(GoBack, GO_BACK);
ZUVO_SAME_ACTION(GoForward, GO_FORWARD);
ZUVO_SAME_ACTION(Stop, STOP);
ZUVO_SAME_ACTION(Reload, RELOAD);
ZUVO_SAME_ACTION(Copy, COPY);
ZUVO_SAME_ACTION(Cut, CUT);
ZUVO_SAME_ACTION(Paste, PASTE);
ZUVO_SAME_ACTION(Delete, DELETE);
ZUVO_SAME_ACTION(SelectAll, SELECT_ALL);
ZUVO_SAME_ACTION(InputMethods, INPUT_METHODS);
ZUVO_SAME_ACTION(Unicode, UNICODE);
ZUVO_SAME_ACTION(SpellingGuess, SPELLING_GUESS);
ZUVO_SAME_ACTION(NoGuessesFound, NO_GUESSES_FOUND);
ZUVO_SAME_ACTION(IgnoreSpelling, IGNORE_SPELLING);
ZUVO_SAME_ACTION(LearnSpelling, LEARN_SPELLING);
ZUVO_SAME_ACTION(IgnoreGrammar, IGNORE_GRAMMAR);
ZUVO_SAME_ACTION(FontMenu, FONT_MENU);
ZUVO_SAME_ACTION(Bold, BOLD);
ZUVO_SAME_ACTION(Italic, ITALIC);
ZUVO_SAME_ACTION(Underline, UNDERLINE);
ZUVO_SAME_ACTION(Outline, OUTLINE);
ZUVO_SAME_ACTION(InspectElement, INSPECT_ELEMENT);
ZUVO_SAME_ACTION(OpenVideoInNewWindow, OPEN_VIDEO_IN_NEW_WINDOW);
ZUVO_SAME_ACTION(OpenAudioInNewWindow, OPEN_AUDIO_IN_NEW_WINDOW);
ZUVO_SAME_ACTION(CopyVideoAddress, COPY_VIDEO_LINK_TO_CLIPBOARD);
ZUVO_SAME_ACTION(CopyAudioAddress, COPY_AUDIO_LINK_TO_CLIPBOARD);
ZUVO_SAME_ACTION(ToggleMediaControls, TOGGLE_MEDIA_CONTROLS);
ZUVO_SAME_ACTION(ToggleMediaLoop, TOGGLE_MEDIA_LOOP);
ZUVO_SAME_ACTION(EnterVideoFullscreen, ENTER_VIDEO_FULLSCREEN);
ZUVO_SAME_ACTION(MediaPlay, MEDIA_PLAY);
ZUVO_SAME_ACTION(MediaPause, MEDIA_PAUSE);
ZUVO_SAME_ACTION(MediaMute, MEDIA_MUTE);
ZUVO_SAME_ACTION(DownloadVideo, DOWNLOAD_VIDEO_TO_DISK);
ZUVO_SAME_ACTION(DownloadAudio, DOWNLOAD_AUDIO_TO_DISK);
ZUVO_SAME_ACTION(InsertEmoji, INSERT_EMOJI);
ZUVO_SAME_ACTION(PasteAsPlainText, PASTE_AS_PLAIN_TEXT);
ZUVO_SAME_ACTION(Custom, CUSTOM);
#undef ZUVO_SAME_ACTION

// What "Open Link in Browser" opens; the runtime outlives every menu the main loop shows.
struct LinkToOpen {
  Runtime* runtime;
  // A copy, because the choice is made after the hit test that supplied the string may be gone.
  std::string address;
};

// The address goes through the same open policy as every other address leaving the application.
WebKitContextMenuItem* open_in_browser_item(Runtime& runtime, const char* address) {
  Ref<GSimpleAction> action(g_simple_action_new("open-link-in-browser", nullptr));
  // The plus sign turns the lambda into a plain function pointer, which the G_CALLBACK cast needs.
  connect_owning(action.get(), "activate", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer data) {
    const auto& link = *static_cast<LinkToOpen*>(data);
    contain("opening a link in the browser", [&] {
      // The integration may have set no opener, in which case choosing the entry does nothing. The
      // outcome of the opening is dropped, as a menu has nowhere to show it.
      if (const auto& open = link.runtime->integration().open_outside) (void)open(link.address);
    });
  }), LinkToOpen{&runtime, address});
  // The item holds the action from here on.
  return webkit_context_menu_item_new_from_gaction(G_ACTION(action.get()), kOpenLinkInBrowser, nullptr);
}

// Gives an empty string when the action has no request or the request no address, since building a
// std::string from a null pointer is undefined.
std::string request_uri(WebKitNavigationAction* action) {
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  return uri ? uri : "";
}

// A null `world` means the page's own script world. Scripts go into the top frame only, so
// embedded frames get neither of them, and run at document start, ahead of the page's own code.
void add_script(WebKitUserContentManager* content, const char* source, const char* world) {
  Owned<WebKitUserScript> script(
      world ? webkit_user_script_new_for_world(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, nullptr, nullptr)
            : webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  // The content manager takes its own reference, so `script` can let go of ours on return.
  webkit_user_content_manager_add_script(content, script.get());
}

}  // namespace

// What a pending timeout carries. `owner` is not kept alive by it; the destructor removes the
// pending sources instead.
struct Webview::Timer {
  Webview* owner;
  std::function<void()> task;
};

// Either `related` or `context` is used, never both: with a related view the context argument is
// ignored. The content manager is complete before the view is created on it, so the first page
// loaded already gets the scripts and the handler.
Webview::Webview(GtkBackend& backend, std::string label, WebKitWebContext* context, WebKitWebView* related)
    : backend_(backend),
      content_(webkit_user_content_manager_new()),
      bridge_(backend.runtime(), std::move(label), *this) {
  add_script(content_.get(), bridge::world_script(), bridge::kWorldName);
  add_script(content_.get(), bridge::page_script(), nullptr);
  // The handler exists only in the isolated world; the page's own world has nothing to call.
  webkit_user_content_manager_register_script_message_handler_with_reply(content_.get(), bridge::kHandlerName,
                                                                         bridge::kWorldName);
  // The part after "::" is the signal's detail, which limits the connection to messages sent to
  // this one handler.
  const std::string signal = std::string("script-message-with-reply-received::") + bridge::kHandlerName;
  g_signal_connect(content_.get(), signal.c_str(), G_CALLBACK(on_message), this);

  // A related view brings its context with it.
  view_ = Ref<WebKitWebView>::sink(WEBKIT_WEB_VIEW(
      related ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "user-content-manager", content_.get(), nullptr)
              : g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content_.get(), nullptr)));
  // First to hear the view: it takes the service's outages before the handlers below see them.
  offline_ = std::make_unique<OfflineView>(view_.get(), bridge_.label(), backend.runtime().context().config.service_origin);
  g_signal_connect(view_.get(), "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view_.get(), "web-process-terminated", G_CALLBACK(on_process_gone), this);
  g_signal_connect(view_.get(), "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view_.get(), "create", G_CALLBACK(on_create), this);
  g_signal_connect(view_.get(), "context-menu", G_CALLBACK(on_context_menu), this);
}

Webview::~Webview() {
  // The widget may outlive this object inside its window for a moment; it must not call back.
  g_signal_handlers_disconnect_by_data(view_.get(), this);
  // The content manager is reference-counted separately and the surviving view still holds it, so
  // its signal needs its own disconnect.
  g_signal_handlers_disconnect_by_data(content_.get(), this);
  // Each id left here belongs to a timeout that has not fired, because on_timer takes its own id
  // out first.
  for (guint id : timers_) g_source_remove(id);
}

gboolean Webview::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                             gpointer self) {
  auto& webview = *static_cast<Webview*>(self);
  // A value that is not a string leaves `text` null, and the bridge then receives an empty message
  // rather than a converted one. The view passed on points into `text`, which is freed when this
  // handler returns.
  Owned<gchar> text(jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr);
  // A call that throws is answered by the runtime; what is left here would be the bridge's own.
  contain("a page call", [&] {
    webview.bridge_.on_message(text ? std::string_view(text.get()) : std::string_view(), ScriptReply(reply));
  });
  // The message counts as handled whatever it held; the reply object went to the bridge with it.
  return TRUE;
}

void Webview::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  auto& webview = *static_cast<Webview*>(self);
  // GLib's C code calls this handler, and a C++ exception must not unwind through C frames, so the
  // work runs inside contain.
  contain("a page load", [&] {
    // At commit the view's address is the one being shown, with redirects already followed, so the
    // bridge judges the page by where it ended up. An empty address tells it that no service page
    // is there.
    if (event == WEBKIT_LOAD_COMMITTED) {
      const char* uri = webkit_web_view_get_uri(view);
      // The offline page keeps the address it stands in for, but it is no page of the service.
      webview.bridge_.on_committed(uri && !webview.offline_->showing() ? uri : "");
    }
    // Finished comes after a failed load too.
    if (event == WEBKIT_LOAD_FINISHED) webview.backend_.on_load_finished(webview.bridge_.label());
  });
}

void Webview::on_process_gone(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
  // The reason is not looked at: a crash, a memory limit and a requested end all reach the bridge
  // the same way.
  contain("the end of a web process", [&] { static_cast<Webview*>(self)->bridge_.on_web_process_ended(); });
}

gboolean Webview::on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self) {
  // Must come before the cast below: a response decision is a different type and carries no
  // navigation action. offer_download settles it and its result is the handler's.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return offer_download(view, WEBKIT_RESPONSE_POLICY_DECISION(decision));
  auto& bridge = static_cast<Webview*>(self)->bridge_;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const std::string uri = request_uri(action);
  const bool gesture = webkit_navigation_action_is_user_gesture(action);
  // No second webview ever gets the bridge: new windows belong to the system browser.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION && bridge::PageBridge::loads_in_view(uri)) return FALSE;
  // Returning TRUE tells WebKit that the decision was made here, so it has to be settled before
  // that. A link with target "_blank" comes in as a new-window action and so ends here even when
  // its address could load in the view.
  webkit_policy_decision_ignore(decision);
  // The gesture flag goes along so that the bridge can tell a click from a page acting by itself.
  contain("opening an address outside", [&] { bridge.open_outside(uri, gesture); });
  return TRUE;
}

// Reached when a page asks for a new view, as window.open does. Returning null refuses the view;
// the address goes outside only if a user gesture caused the request, otherwise nothing happens at
// all.
GtkWidget* Webview::on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer self) {
  auto& bridge = static_cast<Webview*>(self)->bridge_;
  if (webkit_navigation_action_is_user_gesture(action))
    contain("opening an address outside", [&] { bridge.open_outside(request_uri(action), true); });
  return nullptr;
}

gboolean Webview::on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult* hit,
                                  gpointer self) {
  // Should trimming fail, no menu is better than the browser's.
  return contain_or("a page's right-click menu", gboolean(TRUE), [&]() -> gboolean {
    // The signal's result is inverted: TRUE suppresses the menu, FALSE lets WebKit show the one
    // just refilled.
    return static_cast<Webview*>(self)->trim_context_menu(menu, hit) ? FALSE : TRUE;
  });
}

// Works in three steps: list the engine's entries, plan the lines, then empty and refill the same
// menu. `items` and `entries` grow together, so an index in the plan is good for both. Returns
// false when no line is left.
bool Webview::trim_context_menu(WebKitContextMenu* menu, WebKitHitTestResult* hit) {
  std::vector<Ref<WebKitContextMenuItem>> items;  // held while the menu is emptied and refilled
  std::vector<WebMenuEntry> entries;
  for (GList* link = webkit_context_menu_get_items(menu); link; link = link->next) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(link->data);
    // Takes a reference of our own, as emptying the menu drops the menu's and could destroy an
    // item still to be put back.
    items.push_back(Ref<WebKitContextMenuItem>::share(item));
    entries.push_back({.separator = bool(webkit_context_menu_item_is_separator(item)),
                       .stock_action = int(webkit_context_menu_item_get_stock_action(item))});
  }
  // Null unless the pointer is over a link. The string belongs to `hit`, so it is good only during
  // this call; the same goes for `image`.
  const char* link = hit && webkit_hit_test_result_context_is_link(hit) ? webkit_hit_test_result_get_link_uri(hit)
                                                                        : nullptr;
  const char* image = hit && webkit_hit_test_result_context_is_image(hit) ? webkit_hit_test_result_get_image_uri(hit)
                                                                          : nullptr;
  // The null test on `link` also guards the refill: an OpenInBrowser line is planned only when
  // this option is true, so `link` is not null there.
  const WebMenuOptions options{.inspector_allowed = backend_.runtime().context().config.devtools,
                               .open_link_in_browser = link && offered_to_browser(link)};
  const std::vector<WebMenuLine> lines = trim_web_menu(entries, options);
  // Only after the plan is made and the items are held, because both come from the menu being
  // emptied.
  webkit_context_menu_remove_all(menu);
  for (const WebMenuLine& line : lines) {
    switch (line.kind) {
      case WebMenuLine::Kind::Entry:
        // The engine's own saves without asking; this one asks where.
        if (image && entries[line.index].stock_action == int(StockAction::DownloadImage))
          webkit_context_menu_append(menu, save_image_as_item(view_.get(), image));
        else
          webkit_context_menu_append(menu, items[line.index].get());
        break;
      case WebMenuLine::Kind::Separator: webkit_context_menu_append(menu, webkit_context_menu_item_new_separator()); break;
      case WebMenuLine::Kind::OpenInBrowser:
        webkit_context_menu_append(menu, open_in_browser_item(backend_.runtime(), link));
        break;
    }
  }
  return !lines.empty();
}

// Runs in the isolated world, where the handler is registered, not among the page's own scripts.
// No callback is given, so neither the script's value nor an error in it comes back to the caller.
void Webview::evaluate_in_bridge_world(const std::string& script) {
  webkit_web_view_evaluate_javascript(view_.get(), script.c_str(), gssize(script.size()), bridge::kWorldName, nullptr,
                                      nullptr, nullptr, nullptr);
}

void Webview::load(const std::string& address) { webkit_web_view_load_uri(view_.get(), address.c_str()); }

void Webview::reload() { webkit_web_view_reload(view_.get()); }

void Webview::run_after(std::chrono::milliseconds delay, std::function<void()> task) {
  // The id is kept so the destructor can cancel the task; a Webview that goes first never runs it.
  timers_.push_back(timeout_owning(guint(delay.count()), on_timer, Timer{this, std::move(task)}));
}

gboolean Webview::on_timer(gpointer data) {
  auto& timer = *static_cast<Timer*>(data);
  // The id goes before the task runs. Returning G_SOURCE_REMOVE ends this source, and an id left
  // behind would make the destructor remove a source that no longer exists. It also means the
  // owner is not touched again after the task.
  std::erase(timer.owner->timers_, g_source_get_id(g_main_current_source()));
  contain("a page's timer", timer.task);
  // One shot: the source ends here, also when the task failed.
  return G_SOURCE_REMOVE;
}

}  // namespace zuvo::runtime::gtk
