#include "runtime/plugin_host.hpp"

#include "runtime/runtime.hpp"

namespace zuvo::runtime {

ResourceTable& PluginHost::resources() const { return runtime_->resources(); }
EventHub& PluginHost::listeners() const { return runtime_->events().hub(); }
Status PluginHost::deliver(std::string_view webview_label, std::string_view event, const Json& payload) const {
  return runtime_->events().deliver(webview_label, event, payload);
}
MenuBars& PluginHost::menu_bars() const { return runtime_->menu_bars(); }
Menus PluginHost::page_menus(MenuOwner owner) const { return Menus(runtime_->backend(), std::move(owner)); }
TrayRegistry& PluginHost::trays() const { return runtime_->trays(); }
Integration& PluginHost::integration() const { return runtime_->integration(); }
Status PluginHost::open_external(std::string_view address) const { return runtime_->backend().open_external(address); }
void PluginHost::post(std::function<void()> task) const { runtime_->ui().post(std::move(task)); }
void PluginHost::spawn(std::function<void()> task) const { runtime_->tasks().spawn(std::move(task)); }
std::weak_ptr<const bool> PluginHost::alive_token() const { return runtime_->ui().alive_token(); }

}  // namespace zuvo::runtime
