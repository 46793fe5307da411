#include "runtime/menu_activations.hpp"

#include "runtime/backend.hpp"
#include "runtime/menu_bars.hpp"
#include "runtime/tray_registry.hpp"

namespace zuvo::runtime {

void MenuActivations::activated(const MenuItem& item) {
  if (item.id().empty()) return;  // predefined items have no id: the system carries them out
  // The menu facility flips a check mark before anyone hears of the activation; it is the chosen
  // entry's, even when another entry shares its id.
  if (item.kind() == MenuKind::Check) (void)item.set_checked(!item.checked());
  if (const auto& owner = item.owner()) {
    // A page's entry is the page's business: an id of the application's own (say, quit) chosen by
    // a page must not act as the application's entry.
    if (owner->channel)
      (void)backend_.deliver_event(owner->webview, kMenuEvent, Json{{"channel", *owner->channel}, {"id", item.id()}});
    return;
  }
  tell_listeners(item.id());
}

void MenuActivations::activated(std::string_view id) {
  if (id.empty()) return;
  std::optional<MenuItem> item = bars_.find(id);
  if (!item) item = trays_.find(id);
  if (item) return activated(*item);
  tell_listeners(id);
}

void MenuActivations::tell_listeners(std::string_view id) {
  MenuEvent event{std::string(id)};
  auto listeners = listeners_;  // a listener may register another
  for (auto& l : listeners) l(app_, event);
}

}  // namespace zuvo::runtime
