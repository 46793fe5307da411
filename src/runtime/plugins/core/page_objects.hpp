#pragma once
// What pages hold by rid besides plain data: images, menu entries and tray icons, and the helpers
// the image, menu and tray plug-ins share to find them.
#include <memory>
#include <string>

#include "runtime/image.hpp"
#include "runtime/menu/model.hpp"
#include "runtime/plugin_table.hpp"
#include "runtime/plugin_host.hpp"
#include "runtime/resources.hpp"

namespace zuvo::runtime {
class TrayRegistry;
}

namespace zuvo::runtime::core {

class ImageResource final : public Resource {
 public:
  explicit ImageResource(RgbaImage image) : image(std::move(image)) {}
  std::uint64_t footprint() const override { return image.pixels.size(); }
  const RgbaImage image;
};

// A handle on a page-made menu entry; the entry itself lives while anything (a menu, the menu bar,
// a tray icon) holds it, and charges the page's budget for itself all that time.
class MenuResource final : public Resource {
 public:
  explicit MenuResource(MenuItem item) : item(std::move(item)) {}
  std::uint64_t footprint() const override { return 0; }
  const void* identity() const override { return item.identity(); }
  const MenuItem item;
};

// Tray icons are drawn at most 22–48 pixels high on today's panels; 128 covers a scale factor of
// 2.5 over the largest.
inline constexpr std::uint32_t kTrayIconSide = 128;

// A page-made tray icon: releasing the resource takes the icon off the tray.
class TrayResource final : public Resource {
 public:
  // `picture`: what the icon takes from the page's budget (its picture and the icon itself).
  TrayResource(const PluginHost& host, std::string id, Charge picture);
  ~TrayResource() override;
  std::uint64_t footprint() const override { return 0; }
  const std::string id;
  // Resized when the picture changes.
  Charge picture;

 private:
  TrayRegistry* trays_;
  std::weak_ptr<const bool> alive_;
};

// The resource whose rid is the argument `key`, if the calling page holds it and it is of the kind.
Result<std::shared_ptr<ImageResource>> held_image(App& app, const PluginCall& call, std::string_view key);
Result<std::shared_ptr<MenuResource>> held_menu(App& app, const PluginCall& call, std::string_view key);
// The same where the argument may be left out or null.
Result<std::shared_ptr<ImageResource>> optional_image(App& app, const PluginCall& call, std::string_view key);
Result<std::shared_ptr<MenuResource>> optional_menu(App& app, const PluginCall& call, std::string_view key);

// The rid under which the calling page holds `item`, made if it holds none yet.
Result<ResourceId> rid_for(App& app, const PluginCall& call, const MenuItem& item);

// What a tray icon showing `picture` costs its page.
std::uint64_t tray_cost(const RgbaImage& picture);

}  // namespace zuvo::runtime::core
