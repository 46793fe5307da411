// Menus a page makes: entries held by rid, put together into menus and shown as the menu bar, one
// window's menu bar, a context menu or a page-made tray icon's menu. Activations go to the channel
// the page gave when it made the entry (MenuActivations::activated).
#include <array>

#include "runtime/menu/accelerator.hpp"
#include "runtime/plugin_table.hpp"
#include "runtime/plugins/core/args.hpp"
#include "runtime/plugins/core/core.hpp"
#include "runtime/plugins/core/page_objects.hpp"
#include "runtime/app.hpp"
#include "runtime/resources.hpp"
#include "runtime/menu_bars.hpp"

namespace zuvo::runtime::core {
namespace {

// What `new` can be asked to make. Item and Icon lead to the same model call; what sets a picture
// is the `icon` argument, not the kind named.
enum class NewKind { Menu, Item, Check, Icon, Submenu, Predefined };

// The names a page sends, matched letter for letter. The size is spelled out and must equal the
// number of rows: with a row too few, the spare slot would hold an empty name, which new_kind
// would match and read as Menu.
constexpr std::array<std::pair<std::string_view, NewKind>, 6> kKinds{{
    {"Menu", NewKind::Menu}, {"MenuItem", NewKind::Item}, {"Check", NewKind::Check},
    {"Icon", NewKind::Icon}, {"Submenu", NewKind::Submenu}, {"Predefined", NewKind::Predefined},
}};

// The list of names in the error text is written by hand, so a row added to kKinds needs a change
// here too.
Result<NewKind> new_kind(const Json& v) {
  auto name = decode::string(v);
  if (!name) return fail(name.error());
  for (const auto& [text, kind] : kKinds)
    if (text == *name) return kind;
  return fail(decode::invalid_value(v, "one of Menu, MenuItem, Check, Icon, Submenu, Predefined"));
}

// The way back from an entry to the name a page knows, worked out from the entry as it is now. An
// item made as "Icon" without a picture is therefore told as "MenuItem", and turns into "Icon"
// once set_icon gives it one. A separator is "Predefined" because that is the kind a page names to
// make it.
std::string_view kind_name(const MenuItem& item) {
  switch (item.kind()) {
    case MenuKind::Menu: return "Menu";
    case MenuKind::Item: return item.icon() ? "Icon" : "MenuItem";
    case MenuKind::Check: return "Check";
    case MenuKind::Submenu: return "Submenu";
    case MenuKind::Predefined:
    case MenuKind::Separator: return "Predefined";
  }
  // Reached only by a kind that has no case above.
  return "MenuItem";
}

constexpr std::string_view kSeparator = "separator";
// The search list of predefined_item: a Predefined that is not listed here is refused from a page,
// even if predefined_name has a name for it.
constexpr Predefined kAllPredefined[] = {
    Predefined::About, Predefined::Services, Predefined::Hide, Predefined::HideOthers, Predefined::Quit,
    Predefined::Undo, Predefined::Redo, Predefined::Cut, Predefined::Copy, Predefined::Paste,
    Predefined::SelectAll, Predefined::CloseWindow, Predefined::Minimize, Predefined::Zoom,
    Predefined::BringAllToFront,
};

// A predefined entry by name; none for the separator.
Result<std::optional<Predefined>> predefined_item(const Json& v) {
  auto name = decode::string(v);
  if (!name) return fail(name.error());
  // Success with nothing inside, as opposed to a failure. Callers have to test the Result first
  // and the optional after it, as new_entry does when it picks menus.separator().
  if (*name == kSeparator) return std::optional<Predefined>();
  for (Predefined p : kAllPredefined)
    if (predefined_name(p) == *name) return std::optional(p);
  return fail(decode::invalid_value(v, "separator or a predefined item's name (about, quit, copy, ...)"));
}

// Parsed only to turn down a bad text while the arguments are read; the parsed form is dropped and
// the page's own spelling goes on to the model.
Result<std::string> accelerator(const Json& v) {
  auto text = decode::string(v);
  if (!text) return text;
  if (auto parsed = parse_accelerator(*text); !parsed) return fail(parsed.error());
  return text;
}

// Ids the page leaves out are made up, unique in the process, so that `get` and the activation
// payload can still name the entry.
std::string made_up_id() {
  // Raised before it is used, so the first id is "page-item-1". One count serves all pages, which
  // keeps ids from two pages apart.
  static std::uint64_t next = 0;
  return "page-item-" + std::to_string(++next);
}

// Entries the calling page makes are its own, and take from its budget.
MenuOwner page_owner(App& app, const PluginCall& call, std::optional<std::uint64_t> channel) {
  return MenuOwner{call.webview_label(), channel, app.host().resources().budget(call.webview_label())};
}

// The answer a page gets for an entry: `rid` is what later calls take to reach it, `id` is what
// `get` looks for.
Json described(ResourceId rid, const MenuItem& item) {
  return {{"rid", rid}, {"id", item.id()}, {"kind", kind_name(item)}};
}

// Goes through rid_for, which gives back the rid the page already has for the entry, so describing
// the same entry twice does not fill the page's table with duplicates.
Result<Json> hold(App& app, const PluginCall& call, const MenuItem& item) {
  auto rid = rid_for(app, call, item);
  if (!rid) return fail(rid.error());
  return described(*rid, item);
}

// Only an absent value takes the fallback. A value that is there but cannot be decoded stays an
// error, so a page's mistake is not hidden behind a default.
template <class T>
Result<T> or_default(Result<std::optional<T>> value, T fallback) {
  if (!value) return fail(value.error());
  return value->value_or(std::move(fallback));
}

// The shared arguments are decoded before the kind is acted on, so a malformed `checked` fails the
// call even for a kind that has no use for it. The entry is then made, given its picture and
// children, and only at the end put in the page's table.
Result<Json> new_entry(App& app, const PluginCall& call) {
  auto kind = call.get("kind", new_kind);
  if (!kind) return fail(kind.error());
  auto channel = call.get_optional("handler", u64);
  if (!channel) return fail(channel.error());
  auto id = or_default(call.get_optional("id", decode::string), std::string());
  if (!id) return fail(id.error());
  auto text = or_default(call.get_optional("text", decode::string), std::string());
  if (!text) return fail(text.error());
  auto enabled = or_default(call.get_optional("enabled", decode::boolean), true);
  if (!enabled) return fail(enabled.error());
  auto checked = or_default(call.get_optional("checked", decode::boolean), false);
  if (!checked) return fail(checked.error());
  auto accel = call.get_optional("accelerator", accelerator);
  if (!accel) return fail(accel.error());
  auto icon = optional_image(app, call, "icon");
  if (!icon) return fail(icon.error());
  std::vector<MenuItem> children;
  auto child_rids = call.get_optional("items", [](const Json& v) { return decode::sequence(v, u64); });
  if (!child_rids) return fail(child_rids.error());
  // Children are looked up among what the calling page holds, and all of them before anything is
  // made: one unknown rid, or one of another type, ends the call early.
  for (ResourceId rid : child_rids->value_or(std::vector<ResourceId>{})) {
    auto child = app.host().resources().get_as<MenuResource>(call.webview_label(), rid, "a menu item");
    if (!child) return fail(child.error());
    children.push_back((*child)->item);
  }
  // An empty id counts as one left out. Menu and Predefined entries are made without this id, so
  // for them it has no effect.
  if (id->empty()) *id = made_up_id();

  // The owner is built anew for each call, so two entries of one page can report to different
  // channels.
  const Menus menus = app.host().page_menus(page_owner(app, call, *channel));
  // A placeholder failure that each case overwrites, which lets one test after the switch serve
  // all kinds.
  Result<MenuItem> made = fail(std::string());
  switch (*kind) {
    case NewKind::Menu: made = menus.menu({}); break;
    case NewKind::Submenu: made = menus.submenu(*id, *text, *enabled, {}); break;
    case NewKind::Item:
    case NewKind::Icon: made = menus.item(*id, *text, *enabled, *accel); break;
    case NewKind::Check: made = menus.check_item(*id, *text, *enabled, *checked, *accel); break;
    // `item` is read here and not with the shared arguments, since it is required and the other
    // kinds do not have it. An empty text is passed on as no text at all.
    case NewKind::Predefined: {
      auto which = call.get("item", predefined_item);
      if (!which) return fail(which.error());
      made = *which ? menus.predefined(**which, text->empty() ? std::nullopt : std::optional(*text)) : menus.separator();
      break;
    }
  }
  if (!made) return fail(made.error());
  // Offered to whatever kind was made; if the model refuses the picture, the whole call fails.
  if (*icon)
    if (auto st = made->set_icon((*icon)->image); !st) return fail(st.error());
  // Children go in one by one, so that the model's checks (no loops, no menu inside a menu) apply.
  for (const auto& child : children)
    if (auto st = made->append(child); !st) return fail(st.error());
  // Taking the rid comes last, so none of the failures above leaves a half-built entry in the
  // page's table.
  return hold(app, call, *made);
}

// Unlike in new_entry, `items` is required here. Order and repeated rids are kept as the page sent
// them.
Result<std::vector<MenuItem>> entries(App& app, const PluginCall& call) {
  auto rids = call.get("items", [](const Json& v) { return decode::sequence(v, u64); });
  if (!rids) return fail(rids.error());
  std::vector<MenuItem> out;
  for (ResourceId rid : *rids) {
    auto child = app.host().resources().get_as<MenuResource>(call.webview_label(), rid, "a menu item");
    if (!child) return fail(child.error());
    out.push_back((*child)->item);
  }
  return out;
}

// `place` is called as (menu, entry, index in the list), and the index is what lets callers keep
// the list's order. All rids are resolved before the first entry is placed, so a bad rid changes
// nothing. A refusal by the model in the middle stops the loop, and the entries placed before it
// stay in the menu.
template <class Place>
Result<Json> add_items(App& app, const PluginCall& call, Place place) {
  auto menu = held_menu(app, call, "rid");
  if (!menu) return fail(menu.error());
  auto items = entries(app, call);
  if (!items) return fail(items.error());
  for (std::size_t i = 0; i < items->size(); ++i)
    if (auto st = place((*menu)->item, (*items)[i], i); !st) return fail(st.error());
  return Json();
}

Result<Json> append(App& app, const PluginCall& call) {
  return add_items(app, call, [](const MenuItem& menu, const MenuItem& item, std::size_t) { return menu.append(item); });
}

// Inserting at the running index keeps the page's order: a and b put before x go to 0 and 1 and
// give a, b, x. Inserting each at 0 would give b, a, x.
Result<Json> prepend(App& app, const PluginCall& call) {
  return add_items(app, call, [](const MenuItem& menu, const MenuItem& item, std::size_t i) { return menu.insert(item, i); });
}

Result<Json> insert(App& app, const PluginCall& call) {
  auto position = call.get("position", u64);
  if (!position) return fail(position.error());
  return add_items(app, call, [&](const MenuItem& menu, const MenuItem& item, std::size_t i) {
    // Entries go in side by side: position 2 with three entries uses 2, 3 and 4. The position is
    // capped at SIZE_MAX - i before i is added, so a huge one cannot wrap round to the front; for
    // i = 1 the sum is at most SIZE_MAX.
    return menu.insert(item, static_cast<std::size_t>(std::min<std::uint64_t>(*position, SIZE_MAX - i)) + i);
  });
}

// Both entries must be held by the page. The resource table is not touched, so the page's rid for
// the removed entry goes on working.
Result<Json> remove(App& app, const PluginCall& call) {
  auto menu = held_menu(app, call, "rid");
  if (!menu) return fail(menu.error());
  auto item = held_menu(app, call, "item");
  if (!item) return fail(item.error());
  if (auto st = (*menu)->item.remove((*item)->item); !st) return fail(st.error());
  return Json();
}

// Answers with the removed entry, so that the page has a rid for it even if it never held one.
Result<Json> remove_at(App& app, const PluginCall& call) {
  auto menu = held_menu(app, call, "rid");
  if (!menu) return fail(menu.error());
  auto position = call.get("position", u64);
  if (!position) return fail(position.error());
  auto children = (*menu)->item.items();
  if (!children) return fail(children.error());
  // A position past the end is answered with null and is not an error: of three children, 2
  // removes the last and 3 removes nothing.
  if (*position >= children->size()) return Json();
  // The position is turned into an entry first, because the removal goes by entry, and this handle
  // is needed again for the answer after the menu has let go of it.
  const MenuItem removed = (*children)[*position];
  if (auto st = (*menu)->item.remove(removed); !st) return fail(st.error());
  return hold(app, call, removed);
}

// Listing can add to the page's table: a child it has no rid for yet, such as a submenu of
// create_default, gets one here. Children it already holds come back under the rid they had.
Result<Json> items(App& app, const PluginCall& call) {
  auto menu = held_menu(app, call, "rid");
  if (!menu) return fail(menu.error());
  auto children = (*menu)->item.items();
  if (!children) return fail(children.error());
  Json out = Json::array();
  for (const auto& child : *children) {
    auto one = hold(app, call, child);
    if (!one) return fail(one.error());
    out.push_back(std::move(*one));
  }
  return out;
}

Result<Json> get(App& app, const PluginCall& call) {
  auto menu = held_menu(app, call, "rid");
  if (!menu) return fail(menu.error());
  auto id = call.get("id", decode::string);
  if (!id) return fail(id.error());
  // An entry that cannot have children is an error, while a container without such an id is
  // answered with null, so a page can tell the two apart.
  if (!(*menu)->item.is_container()) return fail(std::string("menu item has no children"));
  auto found = (*menu)->item.find(*id);
  if (!found) return Json();
  return hold(app, call, *found);
}

// `value` is a plain function pointer, so the lambdas given must capture nothing. Callers name T
// themselves, as it cannot be deduced from a lambda.
template <class T>
Result<Json> read(App& app, const PluginCall& call, T (*value)(const MenuItem&)) {
  auto menu = held_menu(app, call, "rid");
  if (!menu) return fail(menu.error());
  return Json(value((*menu)->item));
}

// T comes from the setter's signature, and the decoded value is moved into it. The setter has to
// be a const member because MenuResource holds its item as const. The argument is required;
// setters that accept null are written out below.
template <class T, class F>
Result<Json> write(App& app, const PluginCall& call, std::string_view key, F decode, Status (MenuItem::*set)(T) const) {
  auto menu = held_menu(app, call, "rid");
  if (!menu) return fail(menu.error());
  auto value = call.get(key, decode);
  if (!value) return fail(value.error());
  if (auto st = ((*menu)->item.*set)(std::move(*value)); !st) return fail(st.error());
  return Json();
}

Result<Json> text(App& app, const PluginCall& call) {
  return read<std::string>(app, call, [](const MenuItem& m) { return m.text(); });
}
Result<Json> set_text(App& app, const PluginCall& call) {
  return write(app, call, "text", decode::string, &MenuItem::set_text);
}
Result<Json> is_enabled(App& app, const PluginCall& call) {
  return read<bool>(app, call, [](const MenuItem& m) { return m.enabled(); });
}
Result<Json> set_enabled(App& app, const PluginCall& call) {
  return write(app, call, "enabled", decode::boolean, &MenuItem::set_enabled);
}

// Not built on read, because the kind has to be tested first: other entries get an error instead
// of a meaningless false.
Result<Json> is_checked(App& app, const PluginCall& call) {
  auto menu = held_menu(app, call, "rid");
  if (!menu) return fail(menu.error());
  if ((*menu)->item.kind() != MenuKind::Check) return fail(std::string("menu item is not a check item"));
  return Json((*menu)->item.checked());
}
// The kind is not tested here; whether the entry can be checked is left to the model, whose
// failure is passed on.
Result<Json> set_checked(App& app, const PluginCall& call) {
  return write(app, call, "checked", decode::boolean, &MenuItem::set_checked);
}

// Not built on write, because the argument may be left out; the model then gets an empty optional
// in place of a text.
Result<Json> set_accelerator(App& app, const PluginCall& call) {
  auto menu = held_menu(app, call, "rid");
  if (!menu) return fail(menu.error());
  auto accel = call.get_optional("accelerator", accelerator);
  if (!accel) return fail(accel.error());
  if (auto st = (*menu)->item.set_accelerator(*accel); !st) return fail(st.error());
  return Json();
}

Result<Json> set_icon(App& app, const PluginCall& call) {
  auto menu = held_menu(app, call, "rid");
  if (!menu) return fail(menu.error());
  auto icon = optional_image(app, call, "icon");
  if (!icon) return fail(icon.error());
  std::optional<RgbaImage> picture;
  // Copied, since the page may still hold the image resource and its picture is const. Without an
  // image `picture` stays empty, and that is what the model is given.
  if (*icon) picture = (*icon)->image;
  if (auto st = (*menu)->item.set_icon(std::move(picture)); !st) return fail(st.error());
  return Json();
}

// Both coordinates are required and must be whole numbers: 1.5 is a type error, a number outside
// the 32-bit range a value error.
Result<PixelPoint> point(const Json& v) {
  if (!v.is_object()) return fail(decode::invalid_type(v, "a position {x, y}"));
  auto coordinate = [](const Json& c) -> Result<std::int32_t> {
    if (!c.is_number_integer()) return fail(decode::invalid_type(c, "i32"));
    // Read with 64 bits so that the range test sees the number before it is narrowed: 2147483648
    // is refused and does not become -2147483648.
    const auto n = c.get<std::int64_t>();
    if (n < INT32_MIN || n > INT32_MAX) return fail(decode::invalid_value(c, "i32"));
    return static_cast<std::int32_t>(n);
  };
  auto x = decode::field(v, "x", coordinate);
  if (!x) return fail(x.error());
  auto y = decode::field(v, "y", coordinate);
  if (!y) return fail(y.error());
  return PixelPoint{*x, *y};
}

// Pops up over the calling window, or the one `label` names.
Result<Json> popup(App& app, const PluginCall& call) {
  auto menu = held_menu(app, call, "rid");
  if (!menu) return fail(menu.error());
  // Without `at` the menu bars get an empty optional and no made-up point such as 0, 0.
  auto at = call.get_optional("at", point);
  if (!at) return fail(at.error());
  const std::string label = call.label_or(call.window_label());
  // The label may come from the page, so it is looked up before the menu bars are asked to use it.
  if (!app.window(label)) return fail(std::string(kWindowNotFound));
  if (auto st = app.host().menu_bars().popup((*menu)->item, label, *at); !st) return fail(st.error());
  return Json();
}

// The menu bar a desktop application is expected to have, with the entries the system carries out.
Result<Json> create_default(App& app, const PluginCall& call) {
  // This command takes no handler, so its entries are made without a channel.
  const Menus menus = app.host().page_menus(page_owner(app, call, std::nullopt));
  // Builds one submenu. An empty optional in the list stands for a separator, the same convention
  // as in predefined_item.
  auto group = [&](std::string text, std::initializer_list<std::optional<Predefined>> entries) -> Result<MenuItem> {
    std::vector<MenuItem> children;
    for (const auto& e : entries) {
      auto made = e ? menus.predefined(*e) : menus.separator();
      if (!made) return fail(made.error());
      children.push_back(std::move(*made));
    }
    return menus.submenu(made_up_id(), std::move(text), true, std::move(children));
  };
  const std::optional<Predefined> sep;
  // All four are built before any is tested; the loop below then reports the first failure in bar
  // order.
  Result<MenuItem> groups[] = {
      group("File", {Predefined::CloseWindow, sep, Predefined::Quit}),
      group("Edit", {Predefined::Undo, Predefined::Redo, sep, Predefined::Cut, Predefined::Copy, Predefined::Paste, sep,
                     Predefined::SelectAll}),
      group("Window", {Predefined::Minimize, Predefined::Zoom}),
      group("Help", {Predefined::About}),
  };
  std::vector<MenuItem> bar;
  for (auto& g : groups) {
    if (!g) return fail(g.error());
    bar.push_back(std::move(*g));
  }
  auto menu = menus.menu(std::move(bar));
  if (!menu) return fail(menu.error());
  // Only the bar itself gets a rid here. The submenus and their entries get theirs when the page
  // asks through `items` or `get`.
  return hold(app, call, *menu);
}

Result<Json> set_as_app_menu(App& app, const PluginCall& call) {
  auto menu = held_menu(app, call, "rid");
  if (!menu) return fail(menu.error());
  if (auto st = app.host().menu_bars().show_page_app_menu((*menu)->item); !st) return fail(st.error());
  return Json();
}

Result<Json> set_as_window_menu(App& app, const PluginCall& call) {
  auto menu = held_menu(app, call, "rid");
  if (!menu) return fail(menu.error());
  const std::string label = call.label_or(call.window_label());
  if (!app.window(label)) return fail(std::string(kWindowNotFound));
  if (auto st = app.host().menu_bars().set_window_menu(label, (*menu)->item); !st) return fail(st.error());
  return Json();
}

// The macOS application menu's Help and Window submenus: the page's submenu is checked, and
// nothing else happens, as no other desktop has these roles.
Result<Json> macos_submenu_role(App& app, const PluginCall& call) {
  auto menu = held_menu(app, call, "rid");
  if (!menu) return fail(menu.error());
  // A top-level Menu is refused as well, although it too is a container.
  if ((*menu)->item.kind() != MenuKind::Submenu) return fail(std::string("menu item is not a submenu"));
  return Json();
}

// The names a page calls, each with its function; a function without a row here cannot be reached
// by a page.
constexpr PluginCommand kCommands[] = {
    {"new", new_entry},
    {"append", append},
    {"prepend", prepend},
    {"insert", insert},
    {"remove", remove},
    {"remove_at", remove_at},
    {"items", items},
    {"get", get},
    {"text", text},
    {"set_text", set_text},
    {"is_enabled", is_enabled},
    {"set_enabled", set_enabled},
    {"is_checked", is_checked},
    {"set_checked", set_checked},
    {"set_accelerator", set_accelerator},
    {"set_icon", set_icon},
    {"popup", popup},
    {"create_default", create_default},
    {"set_as_app_menu", set_as_app_menu},
    {"set_as_window_menu", set_as_window_menu},
    {"set_as_help_menu_for_nsapp", macos_submenu_role},
    {"set_as_windows_menu_for_nsapp", macos_submenu_role},
};

}  // namespace

std::unique_ptr<Plugin> make_menu_plugin() { return std::make_unique<TablePlugin>("menu", kCommands); }

}  // namespace zuvo::runtime::core
