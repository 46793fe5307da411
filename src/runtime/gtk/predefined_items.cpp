/*
 * Turns a predefined menu item into the fixed English label and accelerator it shows, with the
 * product name put into About, Hide and Quit; shown_children in sni_menu.cpp takes the label only
 * when the item has no text of its own.
 */
#include "runtime/gtk/predefined_items.hpp"

namespace zuvo::runtime::gtk {

PredefinedLook predefined_look(Predefined which, std::string_view product) {
  const std::string name(product);
  switch (which) {
    case Predefined::About: return {true, "About " + name, std::nullopt};
    case Predefined::Hide: return {true, "Hide " + name, std::nullopt};
    case Predefined::Quit: return {true, "Quit " + name, "CmdOrCtrl+Q"};
    case Predefined::Undo: return {true, "Undo", "CmdOrCtrl+Z"};
    case Predefined::Redo: return {true, "Redo", "CmdOrCtrl+Shift+Z"};
    case Predefined::Cut: return {true, "Cut", "CmdOrCtrl+X"};
    case Predefined::Copy: return {true, "Copy", "CmdOrCtrl+C"};
    case Predefined::Paste: return {true, "Paste", "CmdOrCtrl+V"};
    case Predefined::SelectAll: return {true, "Select All", "CmdOrCtrl+A"};
    case Predefined::CloseWindow: return {true, "Close Window", "CmdOrCtrl+W"};
    case Predefined::Minimize: return {true, "Minimize", "CmdOrCtrl+M"};
    case Predefined::Zoom: return {true, "Zoom", std::nullopt};
    case Predefined::Services:
    case Predefined::HideOthers:
    case Predefined::BringAllToFront: return {false, "", std::nullopt};
  }
  // Reached only by a value no case names, which is then left out of the menu too.
  return {false, "", std::nullopt};
}

}  // namespace zuvo::runtime::gtk
