// Tray icons a page makes, beside the application's own: each is a resource of its page, goes when
// the page closes it, removes it by id or its document goes, and reports its clicks to the
// channel the page gave. The application's tray icon is not reachable from here.
#include "runtime/plugin_table.hpp"
#include "runtime/plugins/core/args.hpp"
#include "runtime/plugins/core/core.hpp"
#include "runtime/plugins/core/page_objects.hpp"
#include "runtime/app.hpp"
#include "runtime/resources.hpp"
#include "runtime/tray_registry.hpp"

namespace zuvo::runtime::core {
namespace {

std::string_view type_name(TrayIconEventKind kind) {
  switch (kind) {
    case TrayIconEventKind::Click: return "Click";
    case TrayIconEventKind::DoubleClick: return "DoubleClick";
    case TrayIconEventKind::Enter: return "Enter";
    case TrayIconEventKind::Move: return "Move";
    case TrayIconEventKind::Leave: return "Leave";
  }
  return "Click";
}

std::string_view button_name(MouseButton button) {
  switch (button) {
    case MouseButton::Left: return "Left";
    case MouseButton::Right: return "Right";
    case MouseButton::Middle: return "Middle";
  }
  return "Left";
}

TrayIconEventHandler to_channel(std::string webview, std::optional<std::uint64_t> channel) {
  if (!channel) return {};
  return [webview = std::move(webview), channel = *channel](App& app, const TrayIconEvent& e) {
    (void)app.host().deliver(
        webview, kTrayIconEvent,
        Json{{"channel", channel},
             {"id", e.id},
             {"type", type_name(e.kind)},
             {"button", button_name(e.button)},
             {"buttonState", e.button_state == ButtonState::Up ? "Up" : "Down"},
             {"position", {{"x", e.position.x}, {"y", e.position.y}}}});
  };
}

std::string made_up_id() {
  static std::uint64_t next = 0;
  return "page-tray-" + std::to_string(++next);
}

Result<std::shared_ptr<TrayResource>> held_tray(App& app, const PluginCall& call) {
  auto rid = call.get("rid", u64);
  if (!rid) return fail(rid.error());
  return app.host().resources().get_as<TrayResource>(call.webview_label(), *rid, "a tray icon");
}

// The page's own tray icon with this id, by the rid it holds it under.
std::optional<ResourceId> own_tray(App& app, const PluginCall& call, const std::string& id) {
  auto found = app.host().resources().find(call.webview_label(), [&](const Resource& r) {
    auto* tray = dynamic_cast<const TrayResource*>(&r);
    return tray && tray->id == id;
  });
  if (found.empty()) return std::nullopt;
  return found.front();
}

// A menu must be a Menu or a Submenu to hang from an icon.
Result<std::optional<Menu>> menu_argument(App& app, const PluginCall& call, std::string_view key) {
  auto menu = optional_menu(app, call, key);
  if (!menu) return fail(menu.error());
  if (!*menu) return std::optional<Menu>();
  if (!(*menu)->item.is_container())
    return fail(decode::invalid_args(call.command(), key, "a tray icon's menu must be a menu or a submenu"));
  return std::optional((*menu)->item);
}

// Without a picture of its own a page's icon shows the application's; either is scaled down to
// what a tray shows.
RgbaImage picture(App& app, const std::shared_ptr<ImageResource>& image) {
  return fit_within(image ? image->image : app.context().default_window_icon, kTrayIconSide);
}

Result<Json> new_tray(App& app, const PluginCall& call) {
  auto channel = call.get_optional("handler", u64);
  if (!channel) return fail(channel.error());
  auto id = call.get_optional("id", decode::string);
  if (!id) return fail(id.error());
  auto icon = optional_image(app, call, "icon");
  if (!icon) return fail(icon.error());
  auto as_template = call.get_optional("iconAsTemplate", decode::boolean);
  if (!as_template) return fail(as_template.error());
  auto menu = menu_argument(app, call, "menu");
  if (!menu) return fail(menu.error());
  auto on_left = call.get_optional("showMenuOnLeftClick", decode::boolean);
  if (!on_left) return fail(on_left.error());
  auto tooltip = call.get_optional("tooltip", decode::string);
  if (!tooltip) return fail(tooltip.error());
  auto title = call.get_optional("title", decode::string);
  if (!title) return fail(title.error());
  if (auto temp = call.get_optional("tempDirPath", decode::string); !temp) return fail(temp.error());

  TrayOptions options;
  options.id = id->value_or(made_up_id());
  if (options.id.empty()) return fail(decode::invalid_args(call.command(), "id", "a tray icon's id cannot be empty"));
  options.icon = picture(app, *icon);
  auto charge = Charge::take(app.host().resources().budget(call.webview_label()), tray_cost(options.icon));
  if (!charge) return fail(charge.error());
  options.icon_as_template = as_template->value_or(false);
  options.menu = *menu;
  options.show_menu_on_left_click = on_left->value_or(true);
  options.tooltip = *tooltip;
  options.title = *title;
  options.on_tray_icon_event = to_channel(call.webview_label(), *channel);
  auto tray = app.create_tray(std::move(options));
  if (!tray) return fail(tray.error());
  // The resource owns the icon from here: if the page cannot hold it, the icon goes at once.
  auto rid = app.host().resources().add(call.webview_label(),
                                           std::make_shared<TrayResource>(app.host(), tray->id(), std::move(*charge)));
  if (!rid) return fail(rid.error());
  return Json{{"rid", *rid}, {"id", tray->id()}};
}

Result<Json> get_by_id(App& app, const PluginCall& call) {
  auto id = call.get("id", decode::string);
  if (!id) return fail(id.error());
  auto rid = own_tray(app, call, *id);
  return rid ? Json(*rid) : Json();
}

Result<Json> remove_by_id(App& app, const PluginCall& call) {
  auto id = call.get("id", decode::string);
  if (!id) return fail(id.error());
  auto rid = own_tray(app, call, *id);
  if (!rid) return fail("no tray icon with id " + *id + " made by this page");
  if (auto st = app.host().resources().close(call.webview_label(), *rid); !st) return fail(st.error());
  return Json();
}

// Reads the arguments with `decode_change`, then applies the change it makes to the held tray. A
// new picture is charged while the change is decoded; the charge goes back if the tray refuses it.
template <class F>
Result<Json> change(App& app, const PluginCall& call, F decode_change) {
  auto tray = held_tray(app, call);
  if (!tray) return fail(tray.error());
  const std::uint64_t charged = (*tray)->picture.bytes();
  auto apply = decode_change(**tray);
  Status st = apply ? app.host().trays().update((*tray)->id, *apply) : Status(fail(apply.error()));
  if (!st) {
    (void)(*tray)->picture.resize(charged);
    return fail(st.error());
  }
  return Json();
}

using TrayChange = std::function<void(TrayLook&)>;

// The picture the argument `key` names for `tray`, charged in place of the one it shows.
Result<RgbaImage> new_picture(App& app, const PluginCall& call, TrayResource& tray, std::string_view key) {
  auto icon = optional_image(app, call, key);
  if (!icon) return fail(icon.error());
  RgbaImage image = picture(app, *icon);
  if (auto st = tray.picture.resize(tray_cost(image)); !st) return fail(st.error());
  return image;
}

Result<Json> set_icon(App& app, const PluginCall& call) {
  return change(app, call, [&](TrayResource& tray) -> Result<TrayChange> {
    auto image = new_picture(app, call, tray, "icon");
    if (!image) return fail(image.error());
    return TrayChange([image = std::move(*image)](TrayLook& s) { s.icon = image; });
  });
}

Result<Json> set_icon_as_template(App& app, const PluginCall& call) {
  return change(app, call, [&](TrayResource&) -> Result<TrayChange> {
    auto as_template = call.get("asTemplate", decode::boolean);
    if (!as_template) return fail(as_template.error());
    return TrayChange([on = *as_template](TrayLook& s) { s.icon_as_template = on; });
  });
}

Result<Json> set_icon_with_as_template(App& app, const PluginCall& call) {
  return change(app, call, [&](TrayResource& tray) -> Result<TrayChange> {
    auto image = new_picture(app, call, tray, "icon");
    if (!image) return fail(image.error());
    auto as_template = call.get("asTemplate", decode::boolean);
    if (!as_template) return fail(as_template.error());
    return TrayChange([image = std::move(*image), on = *as_template](TrayLook& s) {
      s.icon = image;
      s.icon_as_template = on;
    });
  });
}

// One argument, stored as it is in one field of the tray's state. The argument is read only once
// the tray is known, so an unknown rid is the error a page sees first.
template <class Value, class Decode>
Result<Json> set_field(App& app, const PluginCall& call, std::string_view key, Decode read, Value TrayLook::*field) {
  return change(app, call, [&](TrayResource&) -> Result<TrayChange> {
    Result<Value> value = read(key);
    if (!value) return fail(value.error());
    return TrayChange([v = std::move(*value), field](TrayLook& s) { s.*field = v; });
  });
}

Result<Json> set_show_menu_on_left_click(App& app, const PluginCall& call) {
  return set_field(app, call, "onLeft", [&](std::string_view k) { return call.get(k, decode::boolean); },
                   &TrayLook::show_menu_on_left_click);
}

Result<Json> set_title(App& app, const PluginCall& call) {
  return set_field(app, call, "title", [&](std::string_view k) { return call.get_optional(k, decode::string); },
                   &TrayLook::title);
}

Result<Json> set_tooltip(App& app, const PluginCall& call) {
  return set_field(app, call, "tooltip", [&](std::string_view k) { return call.get_optional(k, decode::string); },
                   &TrayLook::tooltip);
}

Result<Json> set_visible(App& app, const PluginCall& call) {
  return set_field(app, call, "visible", [&](std::string_view k) { return call.get(k, decode::boolean); },
                   &TrayLook::visible);
}

Result<Json> set_menu(App& app, const PluginCall& call) {
  auto tray = held_tray(app, call);
  if (!tray) return fail(tray.error());
  auto menu = menu_argument(app, call, "menu");
  if (!menu) return fail(menu.error());
  if (auto st = app.host().trays().set_menu((*tray)->id, *menu); !st) return fail(st.error());
  return Json();
}

// The XEmbed tray draws the picture it is handed; no icon file is written, so there is no folder
// to choose. The path is checked to be text or null and otherwise not used.
Result<Json> set_temp_dir_path(App& app, const PluginCall& call) {
  auto tray = held_tray(app, call);
  if (!tray) return fail(tray.error());
  if (auto path = call.get_optional("path", decode::string); !path) return fail(path.error());
  return Json();
}

constexpr PluginCommand kCommands[] = {
    {"new", new_tray},
    {"get_by_id", get_by_id},
    {"remove_by_id", remove_by_id},
    {"set_icon", set_icon},
    {"set_icon_as_template", set_icon_as_template},
    {"set_icon_with_as_template", set_icon_with_as_template},
    {"set_menu", set_menu},
    {"set_show_menu_on_left_click", set_show_menu_on_left_click},
    {"set_temp_dir_path", set_temp_dir_path},
    {"set_title", set_title},
    {"set_tooltip", set_tooltip},
    {"set_visible", set_visible},
};

}  // namespace

std::unique_ptr<Plugin> make_tray_plugin() { return std::make_unique<TablePlugin>("tray", kCommands); }

}  // namespace zuvo::runtime::core
