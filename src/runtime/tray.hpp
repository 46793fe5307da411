#pragma once
// The status-bar icon: an image, an optional menu and two handlers, found by id at each use.
#include <functional>
#include <optional>
#include <string>

#include "runtime/image.hpp"
#include "runtime/menu/model.hpp"
#include "runtime/window.hpp"

namespace zuvo::runtime {

class App;
class TrayRegistry;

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

struct TrayOptions : TrayLook {
  TrayIconEventHandler on_tray_icon_event;
  MenuEventHandler on_menu_event;  // becomes an application-wide menu listener
};

class Tray {
 public:
  Tray(TrayRegistry& trays, std::string id) : trays_(&trays), id_(std::move(id)) {}
  const std::string& id() const { return id_; }
  std::optional<Menu> menu() const;
  // Replaces the menu; the old one is released unless something else holds it.
  Status set_menu(std::optional<Menu> menu) const;

 private:
  TrayRegistry* trays_;
  std::string id_;
};

}  // namespace zuvo::runtime
