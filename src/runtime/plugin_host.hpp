#pragma once
// What a plug-in reaches beyond App: the rooms of the core that serve pages. Nothing here hands
// out the backend or the whole runtime.
#include <functional>
#include <memory>
#include <string_view>

#include "base/json.hpp"
#include "base/result.hpp"
#include "runtime/menu/model.hpp"

namespace zuvo::runtime {

class EventHub;
class MenuBars;
class ResourceTable;
struct Core;
class TrayRegistry;
struct Integration;

class PluginHost {
 public:
  explicit PluginHost(Core& core) : core_(&core) {}

  // What each page made and holds, by webview.
  ResourceTable& resources() const;
  // Which pages listen to what.
  EventHub& listeners() const;
  // An event to one page, whether or not it listens (its menu and tray channels). UI thread.
  Status deliver(std::string_view webview_label, std::string_view event, const Json& payload) const;
  MenuBars& menu_bars() const;
  // Makes the entries a page makes: they carry the page as their owner.
  Menus page_menus(MenuOwner owner) const;
  TrayRegistry& trays() const;
  // What plug-ins hand the backend (schemes, the open-outside policy).
  Integration& integration() const;
  // Opens an address in the system's default handler; the caller has checked it.
  Status open_external(std::string_view address) const;
  // Work for the UI thread later, from any thread; dropped once the application is closing.
  void post(std::function<void()> task) const;
  // Runs work on the task pool.
  void spawn(std::function<void()> task) const;
  // Gone once the runtime is being destroyed: what outlives a call checks it before calling back.
  std::weak_ptr<const bool> alive_token() const;

 private:
  Core* core_;
};

}  // namespace zuvo::runtime
