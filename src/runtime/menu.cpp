/*
 * Holds the menu tree and keeps the backend informed of it. Handles share the underlying nodes, so
 * a change made through one shows in every handle to the same entry. Setters and tree edits ask
 * the backend first and change the node only on success, so a refusal leaves the model as it was.
 * New entries are all announced through Menus::make() before the caller gets them.
 */
#include "runtime/menu.hpp"

#include <algorithm>

namespace zuvo::runtime {
std::string_view predefined_name(Predefined p) {
  switch (p) {
    case Predefined::About: return "about";
    case Predefined::Services: return "services";
    case Predefined::Hide: return "hide";
    case Predefined::HideOthers: return "hide_others";
    case Predefined::Quit: return "quit";
    case Predefined::Undo: return "undo";
    case Predefined::Redo: return "redo";
    case Predefined::Cut: return "cut";
    case Predefined::Copy: return "copy";
    case Predefined::Paste: return "paste";
    case Predefined::SelectAll: return "select_all";
    case Predefined::CloseWindow: return "close_window";
    case Predefined::Minimize: return "minimize";
    case Predefined::Zoom: return "zoom";
    case Predefined::BringAllToFront: return "bring_all_to_front";
  }
  // Reached only by a value that is none of the enumerators above.
  return "unknown";
}

// The shared state behind MenuItem handles. A node does not know its parent, so nothing here stops
// one entry from being in several menus.
struct MenuNode {
  MenuKind kind = MenuKind::Item;
  std::string id;
  std::string text;
  bool enabled = true;
  bool checked = false;
  std::optional<std::string> accelerator;
  std::optional<Predefined> predefined;
  std::shared_ptr<const RgbaImage> icon;
  std::optional<MenuOwner> owner;
  // Owning references: a menu keeps its entries alive, and a loop would never be freed.
  std::vector<std::shared_ptr<MenuNode>> children;
  MenuHooks* hooks = nullptr;  // the backend that made the entry; it outlives the model
};

MenuKind MenuItem::kind() const { return node_->kind; }
// The reference points into the node, so it must not outlive the last holder of the entry.
const std::string& MenuItem::id() const { return node_->id; }
const std::string& MenuItem::text() const { return node_->text; }
bool MenuItem::enabled() const { return node_->enabled; }
bool MenuItem::checked() const { return node_->checked; }
const std::optional<std::string>& MenuItem::accelerator() const { return node_->accelerator; }
std::optional<Predefined> MenuItem::predefined() const { return node_->predefined; }
const std::optional<MenuOwner>& MenuItem::owner() const { return node_->owner; }
// Null when there is no icon. The pointer may dangle once set_icon() replaces the image, so do not
// keep it.
const RgbaImage* MenuItem::icon() const { return node_->icon.get(); }

MenuItem::Weak MenuItem::weak() const {
  Weak w;
  w.node_ = node_;
  return w;
}

// Gives a full handle that keeps the entry alive again, or nothing if it has already been freed.
std::optional<MenuItem> MenuItem::Weak::lock() const {
  auto node = node_.lock();
  if (!node) return std::nullopt;
  return MenuItem(std::move(node));
}

// Runs before the caller changes the node, so the target still shows its old state to the hooks. A
// node without hooks simply succeeds.
static Status ask(const MenuItem& target, MenuNode& node, MenuOpKind kind, const MenuItem* child = nullptr,
                  std::size_t position = 0) {
  return node.hooks ? node.hooks->menu_operation(MenuOp{kind, target, child, position}) : Status{};
}

// Whether `node` is `inside` or one of its descendants: adding it there would make a loop.
static bool within(const MenuNode* node, const MenuNode& inside) {
  if (node == &inside) return true;
  // The recursion ends because check_child() keeps appended and inserted entries from forming
  // loops.
  for (const auto& c : inside.children)
    if (within(node, *c)) return true;
  return false;
}

Status MenuItem::set_enabled(bool enabled) const {
  if (auto st = ask(*this, *node_, MenuOpKind::SetEnabled); !st) return st;
  node_->enabled = enabled;
  return {};
}

Status MenuItem::set_checked(bool checked) const {
  if (node_->kind != MenuKind::Check) return fail("menu item is not a check item");
  if (auto st = ask(*this, *node_, MenuOpKind::SetChecked); !st) return st;
  node_->checked = checked;
  return {};
}

Status MenuItem::set_text(std::string text) const {
  if (auto st = ask(*this, *node_, MenuOpKind::SetText); !st) return st;
  node_->text = std::move(text);
  return {};
}

Status MenuItem::set_accelerator(std::optional<std::string> accelerator) const {
  if (auto st = ask(*this, *node_, MenuOpKind::SetAccelerator); !st) return st;
  node_->accelerator = std::move(accelerator);
  return {};
}

Status MenuItem::set_icon(std::optional<RgbaImage> icon) const {
  if (node_->kind != MenuKind::Item) return fail("menu item cannot carry an icon: only plain items can");
  if (auto st = ask(*this, *node_, MenuOpKind::SetIcon); !st) return st;
  // No image clears the icon.
  node_->icon = icon ? std::make_shared<const RgbaImage>(std::move(*icon)) : nullptr;
  return {};
}

// The list is a snapshot, but its handles refer to the live entries: later appends do not show in
// it, while changed texts do.
Result<std::vector<MenuItem>> MenuItem::items() const {
  if (!is_container()) return fail("menu item has no children");
  std::vector<MenuItem> out;
  out.reserve(node_->children.size());
  for (const auto& c : node_->children) out.push_back(MenuItem(c));
  return out;
}

static Status check_child(const MenuNode& parent, const MenuNode& child) {
  if (parent.kind != MenuKind::Menu && parent.kind != MenuKind::Submenu) return fail("menu item has no children");
  if (child.kind == MenuKind::Menu) return fail("a menu cannot be an entry of another menu: make it a submenu");
  // Searches downwards from the child for the parent. If A holds B, appending A to B finds B
  // beneath A and is refused, as is adding a submenu to itself.
  if (within(&parent, child)) return fail("a submenu cannot hold itself");
  return {};
}

Status MenuItem::append(const MenuItem& child) const {
  if (auto st = check_child(*node_, *child.node_); !st) return st;
  if (auto st = ask(*this, *node_, MenuOpKind::Append, &child); !st) return st;
  node_->children.push_back(child.node_);
  return {};
}

Status MenuItem::insert(const MenuItem& child, std::size_t position) const {
  if (auto st = check_child(*node_, *child.node_); !st) return st;
  // Clamped before the backend is asked, so both use the same index: position 9 in a menu of 3
  // entries becomes 3, the end.
  position = std::min(position, node_->children.size());
  if (auto st = ask(*this, *node_, MenuOpKind::Insert, &child, position); !st) return st;
  node_->children.insert(node_->children.begin() + static_cast<std::ptrdiff_t>(position), child.node_);
  return {};
}

Status MenuItem::remove(const MenuItem& child) const {
  if (!is_container()) return fail("menu item has no children");
  // Matches the very same entry, not an equal id. If it was added twice, only the first occurrence
  // goes.
  auto it = std::ranges::find(node_->children, child.node_);
  if (it == node_->children.end()) return fail("menu item is not a child of this menu");
  // The iterator is held across this call, so the hook must not alter this menu's children.
  if (auto st = ask(*this, *node_, MenuOpKind::Remove, &child); !st) return st;
  node_->children.erase(it);
  return {};
}

// Searches depth first below this entry, not the entry itself, and returns the first match.
// Entries without an id are skipped, so an empty id finds nothing.
std::optional<MenuItem> MenuItem::find(std::string_view id) const {
  for (const auto& c : node_->children) {
    if (!c->id.empty() && c->id == id) return MenuItem(c);
    if (auto hit = MenuItem(c).find(id)) return hit;
  }
  return std::nullopt;
}

Result<MenuItem> Menus::make(MenuNode&& node) const {
  // Set before the entry is announced, so the backend can already read its owner. Unlike ask(),
  // this path needs hooks to be present.
  node.hooks = hooks_;
  node.owner = owner_;
  MenuItem made(std::make_shared<MenuNode>(std::move(node)));
  // On refusal the only handle made here goes away, and with it the node and its hold on its
  // children, unless the backend kept a handle.
  if (auto st = hooks_->menu_operation({MenuOpKind::Create, made}); !st) return fail(st.error());
  return made;
}

Result<MenuItem> Menus::item(std::string id, std::string text, bool enabled, std::optional<std::string> accel) const {
  MenuNode n;
  n.kind = MenuKind::Item;
  n.id = std::move(id);
  n.text = std::move(text);
  n.enabled = enabled;
  n.accelerator = std::move(accel);
  return make(std::move(n));
}

Result<MenuItem> Menus::check_item(std::string id, std::string text, bool enabled, bool checked,
                                   std::optional<std::string> accel) const {
  MenuNode n;
  n.kind = MenuKind::Check;
  n.id = std::move(id);
  n.text = std::move(text);
  n.enabled = enabled;
  n.checked = checked;
  n.accelerator = std::move(accel);
  return make(std::move(n));
}

Result<MenuItem> Menus::predefined(Predefined which, std::optional<std::string> text) const {
  MenuNode n;
  n.kind = MenuKind::Predefined;
  n.predefined = which;
  // The entry has no id, and its text stays empty when none is given, so it is told apart by its
  // predefined kind.
  n.text = std::move(text).value_or("");
  return make(std::move(n));
}

Result<MenuItem> Menus::separator() const {
  MenuNode n;
  n.kind = MenuKind::Separator;
  return make(std::move(n));
}

Result<MenuItem> Menus::submenu(std::optional<std::string> id, std::string text, bool enabled,
                                std::vector<MenuItem> children) const {
  MenuNode n;
  n.kind = MenuKind::Submenu;
  n.id = std::move(id).value_or("");
  n.text = std::move(text);
  n.enabled = enabled;
  // Attached before make(), so the backend receives the submenu complete in one Create, with no
  // Append for each child.
  n.children = nodes_of(std::move(children));
  return make(std::move(n));
}

Result<Menu> Menus::menu(std::vector<MenuItem> children) const {
  MenuNode n;
  // The top level has neither id nor text, only its children.
  n.kind = MenuKind::Menu;
  n.children = nodes_of(std::move(children));
  return make(std::move(n));
}

std::vector<std::shared_ptr<MenuNode>> Menus::nodes_of(std::vector<MenuItem>&& children) {
  std::vector<std::shared_ptr<MenuNode>> nodes;
  nodes.reserve(children.size());
  // Takes the node out of each handle, which is empty afterwards and must not be used again.
  for (auto& c : children) nodes.push_back(std::move(c.node_));
  return nodes;
}

}  // namespace zuvo::runtime
