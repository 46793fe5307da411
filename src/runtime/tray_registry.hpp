#pragma once
// The tray icons that exist, what each should look like and whom its clicks go to. The backend
// draws a TrayLook and looks the icon up here by id when it needs it again. UI thread.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "runtime/tray_look.hpp"

namespace zuvo::runtime {

class App;
class Backend;

// What the page that made a tray icon hears of it, with the channel it gave.
inline constexpr std::string_view kTrayIconEvent = "app:tray-icon-event";

class TrayRegistry {
 public:
  explicit TrayRegistry(Backend& backend) : backend_(backend) {}

  bool contains(std::string_view id) const { return trays_.contains(id); }
  const TrayLook* look(std::string_view id) const;
  // Draws the new icon; its click handler is kept here, its menu handler is returned for the
  // caller to register as a menu listener.
  Status create(TrayLook look, TrayIconEventHandler on_event);
  // Changes an icon's look and has the backend draw it; nothing changes when drawing fails.
  Status update(std::string_view id, const std::function<void(TrayLook&)>& change);
  Status remove(std::string_view id);
  std::optional<Menu> menu(std::string_view id) const;
  Status set_menu(std::string_view id, std::optional<Menu> menu);
  // The first entry with this id in any tray menu.
  std::optional<MenuItem> find(std::string_view id) const;

  // Reported by the backend: a click or a move over an icon.
  void icon_event(App& app, const TrayIconEvent& event);

 private:
  struct Entry {
    TrayLook look;
    TrayIconEventHandler on_event;
  };
  Backend& backend_;
  std::map<std::string, Entry, std::less<>> trays_;
};

}  // namespace zuvo::runtime
