/*
 * Runs a search bar over one web view, turning what is typed into calls on WebKit's find
 * controller and the controller's signals into a match label. Typing leads to a fresh search,
 * while Enter and the arrows step through the one already running. Results are not returned by
 * those calls: they arrive later as signals, which set the label and the entry's error look.
 * Closing only switches the search bar's mode, and the change of mode triggers the clean-up.
 */
#include "runtime/gtk/find_bar.gtk.hpp"

#include <string>
#include <string_view>

#include "base/text.hpp"
#include "runtime/contain.hpp"

namespace zuvo::runtime::gtk {
namespace {

// Counting stops here: the engine marks every match it counts, and a page may hold very many.
constexpr guint kMostMatches = 1000;
constexpr std::string_view kOneMatch = "1 match";
constexpr std::string_view kMatches = "{} matches";
constexpr std::string_view kTooManyMatches = "More than {} matches";
constexpr const char* kNoMatches = "No matches";
constexpr const char* kPlaceholder = "Find in page";

// Used for both searching and counting, so the number shown is for the same matches the steps
// visit. Only the direction is added separately, for a backwards search.
constexpr auto kOptions = WebKitFindOptions(WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND);

// Clicking an arrow leaves the keyboard focus where it was, so the user can go on typing in the
// entry. The button is returned with a floating reference, which the constructor sinks.
GtkWidget* arrow_button(const char* icon, const char* tooltip) {
  GtkWidget* button = gtk_button_new_from_icon_name(icon, GTK_ICON_SIZE_BUTTON);
  gtk_widget_set_tooltip_text(button, tooltip);
  gtk_widget_set_focus_on_click(button, FALSE);
  return button;
}

// The signal handlers below reach the bar through here. `self` must be the FindBar given as signal
// data when connecting.
template <class Call>
void on_bar(gpointer self, const char* what, Call call) {
  contain(what, [&] { call(*static_cast<FindBar*>(self)); });
}

}  // namespace

FindBar::FindBar(WebKitWebView* view)
    : view_(Ref<WebKitWebView>::share(view)),
      controller_(Ref<WebKitFindController>::share(webkit_web_view_get_find_controller(view))),
      bar_(Ref<GtkWidget>::sink(gtk_search_bar_new())),
      entry_(Ref<GtkWidget>::sink(gtk_search_entry_new())),
      count_(Ref<GtkWidget>::sink(gtk_label_new(nullptr))),
      previous_(Ref<GtkWidget>::sink(arrow_button("go-up-symbolic", "Previous match (Shift+Enter)"))),
      next_(Ref<GtkWidget>::sink(arrow_button("go-down-symbolic", "Next match (Enter)"))) {
  gtk_entry_set_placeholder_text(GTK_ENTRY(entry_.get()), kPlaceholder);
  gtk_entry_set_width_chars(GTK_ENTRY(entry_.get()), 30);
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  gtk_box_pack_start(GTK_BOX(row), entry_.get(), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row), previous_.get(), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row), next_.get(), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row), count_.get(), FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(bar_.get()), row);
  gtk_search_bar_connect_entry(GTK_SEARCH_BAR(bar_.get()), GTK_ENTRY(entry_.get()));
  gtk_search_bar_set_show_close_button(GTK_SEARCH_BAR(bar_.get()), TRUE);

  // The view must already be in its box, or the bar is placed nowhere. Packing appends the bar at
  // the end, then it takes the view's position and pushes the view down: with a menu at 0 and the
  // view at 1, the bar moves from 2 to 1 and the view ends at 2.
  GtkWidget* box = gtk_widget_get_parent(GTK_WIDGET(view));
  if (GTK_IS_BOX(box)) {
    gtk_box_pack_start(GTK_BOX(box), bar_.get(), FALSE, FALSE, 0);
    GValue position = G_VALUE_INIT;
    g_value_init(&position, G_TYPE_INT);
    gtk_container_child_get_property(GTK_CONTAINER(box), GTK_WIDGET(view), "position", &position);
    gtk_box_reorder_child(GTK_BOX(box), bar_.get(), g_value_get_int(&position));
    g_value_unset(&position);
  }
  // Makes the row's widgets visible; the search bar still keeps them folded away until search mode
  // is on.
  gtk_widget_show_all(bar_.get());

  g_signal_connect_swapped(entry_.get(), "search-changed", G_CALLBACK(+[](gpointer self) {
    on_bar(self, "searching a page", [](FindBar& bar) { bar.search(); });
  }), this);
  g_signal_connect_swapped(entry_.get(), "activate", G_CALLBACK(+[](gpointer self) {
    on_bar(self, "finding the next match", [](FindBar& bar) { bar.find_next(); });
  }), this);
  g_signal_connect_swapped(entry_.get(), "next-match", G_CALLBACK(+[](gpointer self) {
    on_bar(self, "finding the next match", [](FindBar& bar) { bar.find_next(); });
  }), this);
  g_signal_connect_swapped(entry_.get(), "previous-match", G_CALLBACK(+[](gpointer self) {
    on_bar(self, "finding the previous match", [](FindBar& bar) { bar.find_previous(); });
  }), this);
  g_signal_connect_swapped(entry_.get(), "stop-search", G_CALLBACK(+[](gpointer self) {
    on_bar(self, "closing the find bar", [](FindBar& bar) { bar.close(); });
  }), this);
  // The entry answers Enter alone; Shift+Enter goes back, as in a browser.
  g_signal_connect(entry_.get(), "key-press-event", G_CALLBACK(+[](GtkWidget*, GdkEventKey* event, gpointer self) -> gboolean {
    // The mask drops lock keys, so Shift+Enter also works with Num Lock on, while Ctrl+Shift+Enter
    // is passed along. Returning TRUE keeps the entry from also handling the key.
    const guint mods = event->state & gtk_accelerator_get_default_mod_mask();
    const bool enter = event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter || event->keyval == GDK_KEY_ISO_Enter;
    if (!enter || mods != GDK_SHIFT_MASK) return FALSE;
    on_bar(self, "finding the previous match", [](FindBar& bar) { bar.find_previous(); });
    return TRUE;
  }), this);
  g_signal_connect_swapped(previous_.get(), "clicked", G_CALLBACK(+[](gpointer self) {
    on_bar(self, "finding the previous match", [](FindBar& bar) { bar.find_previous(); });
  }), this);
  g_signal_connect_swapped(next_.get(), "clicked", G_CALLBACK(+[](gpointer self) {
    on_bar(self, "finding the next match", [](FindBar& bar) { bar.find_next(); });
  }), this);
  // However the bar closes (Escape, its close button), the page is left as it was.
  g_signal_connect_swapped(bar_.get(), "notify::search-mode-enabled", G_CALLBACK(+[](gpointer self) {
    // The mode's notification comes on opening too, hence the test.
    on_bar(self, "closing the find bar", [](FindBar& bar) {
      if (!bar.is_open()) bar.closed();
    });
  }), this);
  // The engine's count that comes with a found match is of that one search step; the page's own
  // count comes on its own.
  g_signal_connect(controller_.get(), "counted-matches", G_CALLBACK(+[](WebKitFindController*, guint matches, gpointer self) {
    on_bar(self, "showing the matches", [matches](FindBar& bar) { bar.show_count(matches); });
  }), this);
  g_signal_connect_swapped(controller_.get(), "failed-to-find-text", G_CALLBACK(+[](gpointer self) {
    on_bar(self, "showing the matches", [](FindBar& bar) { bar.show_none(); });
  }), this);
}

// The handlers hold a plain pointer to this object, and the box or the view can keep the widgets
// and the controller alive after it. Left connected, a later signal would call into a destroyed
// bar.
FindBar::~FindBar() {
  for (GtkWidget* w : {bar_.get(), entry_.get(), previous_.get(), next_.get()}) g_signal_handlers_disconnect_by_data(w, this);
  g_signal_handlers_disconnect_by_data(controller_.get(), this);
}

bool FindBar::is_open() const { return gtk_search_bar_get_search_mode(GTK_SEARCH_BAR(bar_.get())); }

void FindBar::open() {
  // Closing empties the entry (the search bar's way); open, it keeps its text, selected to type over.
  gtk_search_bar_set_search_mode(GTK_SEARCH_BAR(bar_.get()), TRUE);
  gtk_widget_grab_focus(entry_.get());
}

void FindBar::close() { gtk_search_bar_set_search_mode(GTK_SEARCH_BAR(bar_.get()), FALSE); }

// Ending the search removes the highlights; the focus then returns to the page, so keys scroll it
// again.
void FindBar::closed() {
  webkit_find_controller_search_finish(controller_.get());
  gtk_label_set_text(GTK_LABEL(count_.get()), "");
  gtk_widget_grab_focus(GTK_WIDGET(view_.get()));
}

// The error look of an earlier failure goes first, since the new text has no result yet. Emptied
// text has nothing to search for, so the running search is ended and its count cleared.
void FindBar::search() {
  const char* text = gtk_entry_get_text(GTK_ENTRY(entry_.get()));
  GtkStyleContext* style = gtk_widget_get_style_context(entry_.get());
  gtk_style_context_remove_class(style, GTK_STYLE_CLASS_ERROR);
  if (!text || !*text) {
    webkit_find_controller_search_finish(controller_.get());
    gtk_label_set_text(GTK_LABEL(count_.get()), "");
    return;
  }
  start_search(text, false);
}

// Two separate requests: one selects a match and the other counts them all. The count ignores
// direction, so it always uses the plain options.
void FindBar::start_search(const char* text, bool backwards) {
  const auto options = backwards ? WebKitFindOptions(kOptions | WEBKIT_FIND_OPTIONS_BACKWARDS) : kOptions;
  webkit_find_controller_search(controller_.get(), text, options, kMostMatches);
  webkit_find_controller_count_matches(controller_.get(), text, kOptions, kMostMatches);
}

void FindBar::find_next() { step(false); }

void FindBar::find_previous() { step(true); }

// With an empty entry a step just opens the bar for typing. If "ca" was searched and the entry now
// reads "cat", Enter starts on "cat" instead of moving to the second "ca".
void FindBar::step(bool backwards) {
  const char* text = gtk_entry_get_text(GTK_ENTRY(entry_.get()));
  if (!text || !*text) return open();
  if (!is_open()) open();
  // The entry changed since the last search (its own search waits for typing to pause): a new one.
  const char* searched = webkit_find_controller_get_search_text(controller_.get());
  if (!searched || std::string_view(searched) != text) return start_search(text, backwards);
  if (backwards)
    webkit_find_controller_search_previous(controller_.get());
  else
    webkit_find_controller_search_next(controller_.get());
}

// 1 gives "1 match", 1000 gives "1000 matches" and 1001 gives "More than 1000 matches". Above the
// limit the text names the limit, not the number received.
void FindBar::show_count(guint matches) {
  if (matches == 0) return show_none();
  gtk_style_context_remove_class(gtk_widget_get_style_context(entry_.get()), GTK_STYLE_CLASS_ERROR);
  std::string text;
  if (matches == 1)
    text = kOneMatch;
  else if (matches > kMostMatches)
    text = fill(kTooManyMatches, {std::to_string(kMostMatches)});
  else
    text = fill(kMatches, {std::to_string(matches)});
  gtk_label_set_text(GTK_LABEL(count_.get()), text.c_str());
}

// Reached from a failed search and from a count of zero; both may come for one search, and
// repeating it changes nothing.
void FindBar::show_none() {
  gtk_style_context_add_class(gtk_widget_get_style_context(entry_.get()), GTK_STYLE_CLASS_ERROR);
  gtk_label_set_text(GTK_LABEL(count_.get()), kNoMatches);
}

}  // namespace zuvo::runtime::gtk
