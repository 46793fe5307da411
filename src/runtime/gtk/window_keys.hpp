#pragma once
// The keys an application window answers itself, as a browser would: reload, page zoom, find in
// page. They reach the window only when the page let them pass (it did not take them with
// preventDefault) and no menu accelerator claimed them first. Display-free: keys are named as the
// toolkit names its key values ("r", "F5", "plus", "KP_Add"), and the GTK side applies the action.
#include <optional>
#include <string_view>

namespace zuvo::runtime::gtk {

enum class WindowKey {
  Reload,
  ReloadFromNetwork,  // past the cache: the page's files as the service has them now
  ZoomIn,
  ZoomOut,
  ZoomReset,
  Find,
  FindNext,
  FindPrevious,
  CloseFind,
};

struct KeyModifiers {
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
  bool super = false;  // and any other modifier the toolkit reports beyond these
};

// What the key does in a window, if anything. Letters match in either case (Shift or Caps Lock
// changes the key's name, not the key). Zoom keys take Shift as it comes, since on many layouts "+"
// (and on some the digits) are only reached with it.
std::optional<WindowKey> window_key(std::string_view key_name, KeyModifiers modifiers);

}  // namespace zuvo::runtime::gtk
