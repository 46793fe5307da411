/*
 * Finds the images and menu entries a page holds by rid and ties page-made tray icons to the life
 * of their resource. The public finders all go through held_at, which reads the rid from the
 * call's arguments and looks it up under the calling webview's label, so one page's rid does not
 * reach another page's object. rid_for goes the other way, from a menu entry to its rid.
 */
#include "runtime/plugins/core/page_objects.hpp"

#include "runtime/plugins/core/args.hpp"
#include "runtime/app.hpp"
#include "runtime/resources.hpp"
#include "runtime/tray_registry.hpp"

namespace zuvo::runtime::core {
namespace {

// What a tray icon costs besides its picture: the icon the panel keeps and its menu's widgets.
constexpr std::uint64_t kTrayCost = 64 * 1024;

template <class T>
Result<std::shared_ptr<T>> lookup(App& app, const PluginCall& call, ResourceId rid, std::string_view kind) {
  return app.host().resources().get_as<T>(call.webview_label(), rid, kind);
}

// With `optional` set, an absent argument succeeds with a null pointer, so callers test the Result
// first and the pointer second. A rid that is given must still resolve.
template <class T>
Result<std::shared_ptr<T>> held_at(App& app, const PluginCall& call, std::string_view key, std::string_view kind,
                                   bool optional) {
  std::optional<ResourceId> rid;
  if (optional) {
    auto got = call.get_optional(key, u64);
    if (!got) return fail(got.error());
    if (!*got) return std::shared_ptr<T>();
    rid = **got;
  } else {
    auto got = call.get(key, u64);
    if (!got) return fail(got.error());
    rid = *got;
  }
  return lookup<T>(app, call, *rid, kind);
}

}  // namespace

// A picture with 65536 bytes of pixels costs 65536 + 65536 = 131072.
std::uint64_t tray_cost(const RgbaImage& picture) { return kTrayCost + picture.pixels.size(); }

// `trays_` is a bare pointer into the host, so the destructor may follow it only while `alive_`
// has not expired.
TrayResource::TrayResource(const PluginHost& host, std::string id, Charge picture)
    : id(std::move(id)), picture(std::move(picture)), trays_(&host.trays()), alive_(host.alive_token()) {}

TrayResource::~TrayResource() {
  // Already gone when the page removed it by id; nothing to do once the runtime is going.
  if (!alive_.expired() && trays_->contains(id)) (void)trays_->remove(id);
}

Result<std::shared_ptr<ImageResource>> held_image(App& app, const PluginCall& call, std::string_view key) {
  return held_at<ImageResource>(app, call, key, "an image", false);
}
Result<std::shared_ptr<MenuResource>> held_menu(App& app, const PluginCall& call, std::string_view key) {
  return held_at<MenuResource>(app, call, key, "a menu item", false);
}
Result<std::shared_ptr<ImageResource>> optional_image(App& app, const PluginCall& call, std::string_view key) {
  return held_at<ImageResource>(app, call, key, "an image", true);
}
Result<std::shared_ptr<MenuResource>> optional_menu(App& app, const PluginCall& call, std::string_view key) {
  return held_at<MenuResource>(app, call, key, "a menu item", true);
}

Result<ResourceId> rid_for(App& app, const PluginCall& call, const MenuItem& item) {
  auto& table = app.host().resources();
  // Compares the entry's identity, not the wrapper; without this each listing of a menu would add
  // new rids for the same entries.
  if (auto found = table.find_identity(call.webview_label(), item.identity())) return *found;
  return table.add(call.webview_label(), std::make_shared<MenuResource>(item));
}

}  // namespace zuvo::runtime::core
