/*
 * Plans a page's right-click menu without touching the toolkit. Each engine entry is looked up in
 * a table by its stock number to get a role, and the role decides whether it is copied to the
 * plan, replaced or left out. The plan refers to kept entries by their index in the input, so the
 * caller must keep that list unchanged until the plan is applied.
 */
#include "runtime/gtk/web_menu.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "runtime/bridge/page_origin.hpp"

namespace zuvo::runtime::gtk {
namespace {

// Every entry that survives; anything else the engine adds goes.
constexpr std::array<std::pair<StockAction, WebMenuRole>, 24> kRoles{{
    {StockAction::Cut, WebMenuRole::Kept},
    {StockAction::Copy, WebMenuRole::Kept},
    {StockAction::Paste, WebMenuRole::Kept},
    {StockAction::PasteAsPlainText, WebMenuRole::Kept},
    {StockAction::Delete, WebMenuRole::Kept},
    {StockAction::SelectAll, WebMenuRole::Kept},
    {StockAction::InputMethods, WebMenuRole::Kept},
    {StockAction::Unicode, WebMenuRole::Kept},
    {StockAction::InsertEmoji, WebMenuRole::Kept},
    {StockAction::SpellingGuess, WebMenuRole::Kept},
    {StockAction::NoGuessesFound, WebMenuRole::Kept},
    {StockAction::IgnoreSpelling, WebMenuRole::Kept},
    {StockAction::LearnSpelling, WebMenuRole::Kept},
    {StockAction::IgnoreGrammar, WebMenuRole::Kept},
    {StockAction::CopyLink, WebMenuRole::Kept},
    {StockAction::CopyImage, WebMenuRole::Kept},
    {StockAction::CopyImageAddress, WebMenuRole::Kept},
    // The application saves downloads itself, safely: an image the user asks for is one.
    {StockAction::DownloadImage, WebMenuRole::Kept},
    {StockAction::CopyVideoAddress, WebMenuRole::Kept},
    {StockAction::CopyAudioAddress, WebMenuRole::Kept},
    {StockAction::OpenLink, WebMenuRole::OpenLink},
    {StockAction::OpenLinkInNewWindow, WebMenuRole::OpenLink},
    {StockAction::InspectElement, WebMenuRole::Inspector},
    {StockAction::None, WebMenuRole::Dropped},
}};

}  // namespace

WebMenuRole web_menu_role(int stock_action) {
  // Compared as plain ints, so a number the enum does not know simply finds no row and is dropped.
  const auto* found = std::ranges::find_if(kRoles, [&](const auto& row) { return int(row.first) == stock_action; });
  return found == kRoles.end() ? WebMenuRole::Dropped : found->second;
}

// For GoBack, separator, Copy, separator, separator, CopyLink, separator the plan is entry 2, a
// separator, entry 5. The first separator has nothing before it, the double one collapses into
// one, and the last is never written because no line follows.
std::vector<WebMenuLine> trim_web_menu(std::span<const WebMenuEntry> entries, const WebMenuOptions& options) {
  std::vector<WebMenuLine> lines;
  bool separator_due = false;  // a separator seen after a kept line, written before the next one
  bool open_offered = false;
  auto add = [&](WebMenuLine line) {
    if (separator_due) lines.push_back({WebMenuLine::Kind::Separator, 0});
    separator_due = false;
    lines.push_back(line);
  };
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const WebMenuEntry& entry = entries[i];
    if (entry.separator) {
      // Only remembered here; `add` writes it once another line really follows.
      separator_due = !lines.empty();
      continue;
    }
    switch (web_menu_role(entry.stock_action)) {
      case WebMenuRole::Kept: add({WebMenuLine::Kind::Entry, i}); break;
      case WebMenuRole::Inspector:
        if (options.inspector_allowed) add({WebMenuLine::Kind::Entry, i});
        break;
      case WebMenuRole::OpenLink:
        // The index 0 is filler, as this line stands for no engine entry. The flag makes the
        // engine's two open-link entries yield one line.
        if (options.open_link_in_browser && !open_offered) add({WebMenuLine::Kind::OpenInBrowser, 0});
        open_offered = true;
        break;
      case WebMenuRole::Dropped: break;
    }
  }
  return lines;
}

bool offered_to_browser(std::string_view link) {
  const std::string scheme = bridge::scheme_of(link);
  return scheme == "http" || scheme == "https" || scheme == "mailto";
}

}  // namespace zuvo::runtime::gtk
