#pragma once
// A tray icon as the backend draws it, and what the user does with it and its menu.
#include <functional>
#include <optional>
#include <string>

#include "runtime/display.hpp"
#include "runtime/image.hpp"
#include "runtime/menu/model.hpp"

namespace zuvo::runtime {

class App;

enum class MouseButton { Left, Right, Middle };
enum class ButtonState { Up, Down };
enum class TrayIconEventKind { Click, DoubleClick, Enter, Move, Leave };

struct TrayIconEvent {
  TrayIconEventKind kind = TrayIconEventKind::Click;
  std::string id;
  MouseButton button = MouseButton::Left;
  ButtonState button_state = ButtonState::Up;
  PhysicalPosition position;  // pointer, physical screen pixels
};

struct MenuEvent {
  std::string id;
};

using MenuEventHandler = std::function<void(App&, const MenuEvent&)>;
using TrayIconEventHandler = std::function<void(App&, const TrayIconEvent&)>;

// What a tray icon looks like: all the backend is given to draw it.
struct TrayLook {
  std::string id;
  RgbaImage icon;
  bool icon_as_template = false;
  std::optional<Menu> menu;
  bool show_menu_on_left_click = true;
  std::optional<std::string> tooltip;
  // Text beside the icon, where the tray draws one (the XEmbed tray does not).
  std::optional<std::string> title;
  bool visible = true;
};

}  // namespace zuvo::runtime
