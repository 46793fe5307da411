#pragma once
// What is left of the menu the web engine offers on a right click in a page. Its defaults are a
// browser's (back, reload, open in a new window, download the linked file); in an application
// only editing, copying and the image's download make sense, plus the link opened in the system
// browser. Display-free: the GTK side lists the engine's entries and applies the plan made here.
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace zuvo::runtime::gtk {

// The engine's stock actions by number (WebKitContextMenuAction), checked against the toolkit
// header where the menu is built. Custom (10000) and numbers not listed here are dropped.
enum class StockAction : int {
  None = 0,
  OpenLink = 1,
  OpenLinkInNewWindow = 2,
  DownloadLink = 3,
  CopyLink = 4,
  OpenImageInNewWindow = 5,
  DownloadImage = 6,
  CopyImage = 7,
  CopyImageAddress = 8,
  OpenFrameInNewWindow = 9,
  GoBack = 10,
  GoForward = 11,
  Stop = 12,
  Reload = 13,
  Copy = 14,
  Cut = 15,
  Paste = 16,
  Delete = 17,
  SelectAll = 18,
  InputMethods = 19,
  Unicode = 20,
  SpellingGuess = 21,
  NoGuessesFound = 22,
  IgnoreSpelling = 23,
  LearnSpelling = 24,
  IgnoreGrammar = 25,
  FontMenu = 26,
  Bold = 27,
  Italic = 28,
  Underline = 29,
  Outline = 30,
  InspectElement = 31,
  OpenVideoInNewWindow = 32,
  OpenAudioInNewWindow = 33,
  CopyVideoAddress = 34,
  CopyAudioAddress = 35,
  ToggleMediaControls = 36,
  ToggleMediaLoop = 37,
  EnterVideoFullscreen = 38,
  MediaPlay = 39,
  MediaPause = 40,
  MediaMute = 41,
  DownloadVideo = 42,
  DownloadAudio = 43,
  InsertEmoji = 44,
  PasteAsPlainText = 45,
  Custom = 10000,
};

// What an entry does for the user, which decides whether it stays.
enum class WebMenuRole {
  Dropped,     // browser navigation, new windows, linked-file downloads, media controls, unknown
  Kept,        // editing, input methods, spelling, copying addresses and images, saving an image
  OpenLink,    // "Open Link" and "Open Link in New Window": one "Open Link in Browser" instead
  Inspector,   // kept only when the build lets pages open the web inspector
};

WebMenuRole web_menu_role(int stock_action);

struct WebMenuEntry {
  bool separator = false;
  int stock_action = 0;  // of an entry that is not a separator
};

struct WebMenuOptions {
  bool inspector_allowed = false;
  bool open_link_in_browser = false;  // the link under the pointer may go to the system browser
};

// One line of the menu shown: the engine's entry at `index`, a separator, or "Open Link in Browser".
struct WebMenuLine {
  enum class Kind { Entry, Separator, OpenInBrowser };
  Kind kind = Kind::Entry;
  std::size_t index = 0;
  bool operator==(const WebMenuLine&) const = default;
};

// The menu to show: the kept entries in their order, separators only between kept lines and never
// two in a row. Empty means no menu at all.
std::vector<WebMenuLine> trim_web_menu(std::span<const WebMenuEntry> entries, const WebMenuOptions& options);

// Whether a link is offered for the system browser: web pages and mail addresses. Whether it then
// opens is the open policy's decision.
bool offered_to_browser(std::string_view link);

}  // namespace zuvo::runtime::gtk
