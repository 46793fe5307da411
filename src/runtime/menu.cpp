#include "runtime/menu.hpp"

#include <algorithm>
#include <atomic>

namespace zuvo::runtime {
namespace {
std::atomic<std::int64_t> g_live{0};
const std::string kEmpty;
const std::optional<std::string> kNoAccelerator;
}  // namespace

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
  return "unknown";
}

MenuNode::MenuNode() { ++g_live; }
MenuNode::MenuNode(const MenuNode& o)
    : kind(o.kind), id(o.id), text(o.text), enabled(o.enabled), checked(o.checked), accelerator(o.accelerator),
      predefined(o.predefined), children(o.children), hooks(o.hooks) {
  ++g_live;
}
MenuNode::~MenuNode() { --g_live; }

std::int64_t Menus::live_entries() { return g_live.load(); }

MenuKind MenuItem::kind() const { return node_ ? node_->kind : MenuKind::Separator; }
const std::string& MenuItem::id() const { return node_ ? node_->id : kEmpty; }
const std::string& MenuItem::text() const { return node_ ? node_->text : kEmpty; }
bool MenuItem::enabled() const { return node_ && node_->enabled; }
bool MenuItem::checked() const { return node_ && node_->checked; }
const std::optional<std::string>& MenuItem::accelerator() const { return node_ ? node_->accelerator : kNoAccelerator; }
std::optional<Predefined> MenuItem::predefined() const { return node_ ? node_->predefined : std::nullopt; }

static Status apply(MenuNode& node, MenuOp op) {
  return node.hooks ? node.hooks->menu_operation(op) : Status{};
}

Status MenuItem::set_enabled(bool enabled) const {
  if (!node_) return fail("menu item is gone");
  if (auto st = apply(*node_, {MenuOpKind::SetEnabled, node_.get()}); !st) return st;
  node_->enabled = enabled;
  return {};
}

Status MenuItem::set_checked(bool checked) const {
  if (!node_ || node_->kind != MenuKind::Check) return fail("menu item is not a check item");
  if (auto st = apply(*node_, {MenuOpKind::SetChecked, node_.get()}); !st) return st;
  node_->checked = checked;
  return {};
}

Status MenuItem::set_text(std::string text) const {
  if (!node_) return fail("menu item is gone");
  if (auto st = apply(*node_, {MenuOpKind::SetText, node_.get()}); !st) return st;
  node_->text = std::move(text);
  return {};
}

Result<std::vector<MenuItem>> MenuItem::items() const {
  if (!node_ || !is_container()) return fail("menu item has no children");
  std::vector<MenuItem> out;
  out.reserve(node_->children.size());
  for (const auto& c : node_->children) out.push_back(MenuItem(c));
  return out;
}

Status MenuItem::append(const MenuItem& child) const {
  if (!node_ || !is_container()) return fail("menu item has no children");
  if (!child.node_) return fail("menu item is gone");
  if (auto st = apply(*node_, {MenuOpKind::Append, node_.get(), child.node_.get()}); !st) return st;
  node_->children.push_back(child.node_);
  return {};
}

Status MenuItem::remove(const MenuItem& child) const {
  if (!node_ || !is_container()) return fail("menu item has no children");
  auto it = std::ranges::find(node_->children, child.node_);
  if (it == node_->children.end()) return fail("menu item is not a child of this menu");
  if (auto st = apply(*node_, {MenuOpKind::Remove, node_.get(), child.node_.get()}); !st) return st;
  node_->children.erase(it);
  return {};
}

std::optional<MenuItem> MenuItem::find(std::string_view id) const {
  if (!node_) return std::nullopt;
  for (const auto& c : node_->children) {
    if (!c->id.empty() && c->id == id) return MenuItem(c);
    if (auto hit = MenuItem(c).find(id)) return hit;
  }
  return std::nullopt;
}

Result<MenuItem> Menus::make(MenuNode node, const std::vector<MenuItem>& children) const {
  node.hooks = hooks_;
  for (const auto& c : children) node.children.push_back(c.node_);
  auto shared = std::make_shared<MenuNode>(node);
  if (auto st = hooks_->menu_operation({MenuOpKind::Create, shared.get()}); !st) return fail(st.error());
  return MenuItem(std::move(shared));
}

Result<MenuItem> Menus::item(std::string id, std::string text, bool enabled, std::optional<std::string> accel) const {
  MenuNode n;
  n.kind = MenuKind::Item;
  n.id = std::move(id);
  n.text = std::move(text);
  n.enabled = enabled;
  n.accelerator = std::move(accel);
  return make(std::move(n), {});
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
  return make(std::move(n), {});
}

Result<MenuItem> Menus::predefined(Predefined which, std::optional<std::string> text) const {
  MenuNode n;
  n.kind = MenuKind::Predefined;
  n.predefined = which;
  if (text) n.text = std::move(*text);
  return make(std::move(n), {});
}

Result<MenuItem> Menus::separator() const {
  MenuNode n;
  n.kind = MenuKind::Separator;
  return make(std::move(n), {});
}

Result<MenuItem> Menus::submenu(std::optional<std::string> id, std::string text, bool enabled,
                                const std::vector<MenuItem>& children) const {
  MenuNode n;
  n.kind = MenuKind::Submenu;
  if (id) n.id = std::move(*id);
  n.text = std::move(text);
  n.enabled = enabled;
  return make(std::move(n), children);
}

Result<Menu> Menus::menu(const std::vector<MenuItem>& children) const {
  MenuNode n;
  n.kind = MenuKind::Menu;
  return make(std::move(n), children);
}

}  // namespace zuvo::runtime
