#pragma once
// Find in page: a search bar above a window's webview. Typing searches as one types, Enter and
// Shift+Enter (or Ctrl+G, Ctrl+Shift+G and the arrows beside the entry) go to the next and the
// previous match, the count (or "No matches") stands beside the entry, and Escape closes the bar,
// clears the highlights and gives the keyboard back to the page.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "runtime/gtk/owned.gtk.hpp"

namespace zuvo::runtime::gtk {

class FindBar {
 public:
  // Packs the bar into the box that holds the view, just above it.
  explicit FindBar(WebKitWebView* view);
  ~FindBar();
  FindBar(const FindBar&) = delete;
  FindBar& operator=(const FindBar&) = delete;

  bool is_open() const;
  // Shows the bar with the keyboard in its entry.
  void open();
  void close();
  // Open the bar if it is closed; with nothing typed yet that is all they do.
  void find_next();
  void find_previous();

 private:
  void search();
  void step(bool backwards);
  void start_search(const char* text, bool backwards);
  void show_count(guint matches);
  void show_none();
  void closed();

  Ref<WebKitWebView> view_;
  Ref<WebKitFindController> controller_;
  Ref<GtkWidget> bar_;
  Ref<GtkWidget> entry_;
  Ref<GtkWidget> count_;
  Ref<GtkWidget> previous_;
  Ref<GtkWidget> next_;
};

}  // namespace zuvo::runtime::gtk
