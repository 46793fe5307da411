/*
 * Forwards plug-in requests to the members of one Core. The host holds only a pointer to it, so
 * copies act on the same Core, which must outlive their use.
 */
#include "runtime/plugin_host.hpp"

#include "runtime/core.hpp"

namespace zuvo::runtime {

ResourceTable& PluginHost::resources() const { return core_->resources; }
EventHub& PluginHost::listeners() const { return core_->events.hub(); }
Status PluginHost::deliver(std::string_view webview_label, std::string_view event, const Json& payload) const {
  return core_->events.deliver(webview_label, event, payload);
}
MenuBars& PluginHost::menu_bars() const { return core_->menu_bars; }
Menus PluginHost::page_menus(MenuOwner owner) const { return Menus(core_->backend, std::move(owner)); }
TrayRegistry& PluginHost::trays() const { return core_->trays; }
Integration& PluginHost::integration() const { return core_->integration; }
Status PluginHost::open_external(std::string_view address) const { return core_->backend.open_external(address); }
void PluginHost::post(std::function<void()> task) const { core_->ui.post(std::move(task)); }
void PluginHost::spawn(std::function<void()> task) const { core_->tasks.spawn(std::move(task)); }
// Take the token while the Core still exists and keep it with the deferred work; asking for it
// later would go through the very pointer it is meant to guard.
std::weak_ptr<const bool> PluginHost::alive_token() const { return core_->ui.alive_token(); }

}  // namespace zuvo::runtime
