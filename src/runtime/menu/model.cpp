/*
 * Keeps menu entries as a graph in which one entry may sit in several parents, and checks every
 * change before making it. Menus builds an entry complete with its children, and MenuItem handles
 * then read or change the shared MenuNode. A change that can cost memory first resizes the page's
 * charge, then asks the backend's hook, and only then touches the node, so a refusal at either
 * step leaves the entry as it was. Adding or removing a child also updates the shown and depth
 * figures of the parent and everything above it, visiting children before parents.
 */
#include "runtime/menu/model.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "base/text.hpp"

namespace zuvo::runtime {
std::string_view predefined_name(Predefined p) {
  // There is no default case, so compilers can warn when an enumerator is added without a name;
  // the return after the switch serves values outside the enumeration.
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

namespace {

// What an entry costs its page besides its texts and picture: the entry, and the widgets a view
// draws for it.
constexpr std::uint64_t kEntryCost = 1024;
// Each place an entry has in a menu: the slot among the children and the link back.
constexpr std::uint64_t kPlaceCost = 64;

// One past the limit is enough to fail check_bounds, so larger totals stop at 4097 and repeated
// sums and products stay far from overflowing 64 bits.
std::uint64_t capped(std::uint64_t shown) { return std::min(shown, kMaxMenuShown + 1); }

}  // namespace

// Ownership runs downward: children holds strong references, parents only raw pointers. Each slot
// in children is matched by one count in that child's parents map, so code that changes one side
// must change the other.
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
  std::vector<std::shared_ptr<MenuNode>> children;
  // The entries that hold this one, with the number of places in each. A parent takes itself out
  // here before it goes, so none of these dangles.
  std::unordered_map<MenuNode*, std::uint32_t> parents;
  std::uint64_t shown = 0;  // entries below, each counted as often as it appears
  std::uint32_t depth = 0;  // levels of entries below
  Charge charge;            // against the making page's budget; nothing for the application's
  MenuHooks* hooks = nullptr;  // the backend that made the entry; it outlives the model

  MenuNode() = default;
  // Only for a node that is not linked yet: children know their parent by address, and a move
  // would leave them pointing at the old one. make moves the node to its final place before it
  // links anything.
  MenuNode(MenuNode&&) = default;
  // Releasing a chain of entries recurses once a level: at most kMaxMenuDepth.
  ~MenuNode() {
    // This runs once per slot, so a child held twice gives up both its counts. The children are
    // still alive here, since members are destroyed after the destructor body.
    for (const auto& c : children) c->lose_parent(this);
  }

  // Gives up one place, not the whole link: a count of 2 becomes 1 and the parent stays listed.
  // The parent must be listed, as the result of the lookup is used unchecked.
  void lose_parent(MenuNode* parent) {
    auto it = parents.find(parent);
    if (--it->second == 0) parents.erase(it);
  }
  std::uint64_t cost() const {
    // An entry with id "open", text "Open", no accelerator or picture and two children costs 1024
    // + 4 + 4 + 2 * 64 = 1160. The setters subtract the old size of a part from this sum, which
    // cannot go below zero because the part was counted in it.
    return kEntryCost + id.size() + text.size() + (accelerator ? accelerator->size() : 0) +
           (icon ? icon->pixels.size() : 0) + kPlaceCost * children.size();
  }
};

namespace {

// Takes an entry's charge to `bytes` for a change about to be made; given back unless kept.
class Recharge {
 public:
  // The old size is read in the initializer list, before the body resizes the charge, so the
  // destructor knows what to go back to.
  Recharge(MenuNode& node, std::uint64_t bytes) : node_(node), before_(node.charge.bytes()) {
    status_ = node.charge.resize(bytes);
  }
  ~Recharge() {
    if (status_ && !kept_) (void)node_.charge.resize(before_);
  }
  Recharge(const Recharge&) = delete;
  Recharge& operator=(const Recharge&) = delete;
  const Status& status() const { return status_; }
  // Call this once the change has been made; any return before it undoes the resize.
  void keep() { kept_ = true; }

 private:
  MenuNode& node_;
  std::uint64_t before_;
  Status status_;
  bool kept_ = false;
};

// `from` and every entry above it, each once, each after all the others below it: children
// before parents.
std::vector<MenuNode*> from_and_above(MenuNode& from) {
  std::unordered_map<MenuNode*, std::size_t> waiting{{&from, 0}};  // its children among them not yet in order
  std::vector<MenuNode*> all{&from};
  // Indexed on purpose: the vector grows while it is walked, which would invalidate iterators. The
  // emplace succeeds only the first time a parent is met, so each entry is listed once.
  for (std::size_t i = 0; i < all.size(); ++i)
    for (const auto& [parent, places] : all[i]->parents)
      if (waiting.emplace(parent, 0).second) all.push_back(parent);
  // Counts distinct children, not places, because a parent appears once in each map however many
  // places it gives.
  for (MenuNode* node : all)
    for (const auto& [parent, places] : node->parents) ++waiting[parent];
  std::vector<MenuNode*> order, ready{&from};
  order.reserve(all.size());
  // An entry becomes ready when its last listed child has been ordered. If X is in A and B, and
  // both are in M, M waits for 2 and so comes after both. `from` starts at 0 and is first in the
  // result, which the callers rely on when they fill index 0.
  while (!ready.empty()) {
    MenuNode* node = ready.back();
    ready.pop_back();
    order.push_back(node);
    for (const auto& [parent, places] : node->parents)
      if (--waiting[parent] == 0) ready.push_back(parent);
  }
  return order;
}

// Lets the callers keep their working values in plain arrays and find a parent's slot from its
// pointer.
std::unordered_map<const MenuNode*, std::size_t> positions(const std::vector<MenuNode*>& order) {
  std::unordered_map<const MenuNode*, std::size_t> at;
  at.reserve(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) at.emplace(order[i], i);
  return at;
}

Status check_bounds(std::uint64_t shown, std::uint32_t depth) {
  // Both limits are inclusive: depth 16 and 4096 entries pass, 17 and 4097 fail.
  if (depth > kMaxMenuDepth) return fail(fill(kMenuTooDeep, {std::to_string(kMaxMenuDepth)}));
  if (shown > kMaxMenuShown) return fail(fill(kMenuTooLarge, {std::to_string(kMaxMenuShown)}));
  return {};
}

// New values held aside, so that place can drop them if the charge or the hook refuses and write
// them once both have agreed.
struct Figures {
  MenuNode* node;
  std::uint64_t shown;
  std::uint32_t depth;
};

// What `parent` and every entry above it would show with one more place of `child` in `parent`;
// an error, and nothing changed, when that would make a loop or break a bound anywhere.
Result<std::vector<Figures>> figures_with(MenuNode& parent, const MenuNode& child) {
  const auto order = from_and_above(parent);
  const auto at = positions(order);
  // The order holds the parent and all its ancestors, so finding the child there means it already
  // contains the parent, or is the parent itself.
  if (at.contains(&child)) return fail(std::string(kMenuHoldsItself));
  std::vector<std::uint64_t> added(order.size(), 0);
  std::vector<std::uint32_t> depth(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) depth[i] = order[i]->depth;
  added[0] = 1 + child.shown;
  depth[0] = std::max(depth[0], child.depth + 1);
  std::vector<Figures> out;
  out.reserve(order.size());
  // Each entry's gain is final when it is reached, as everything below it came earlier. If the
  // child shows 2 entries and the parent sits twice in M, the parent gains 3 and M gains 2 * 3 =
  // 6.
  for (std::size_t i = 0; i < order.size(); ++i) {
    const Figures now{order[i], capped(order[i]->shown + added[i]), depth[i]};
    if (auto st = check_bounds(now.shown, now.depth); !st) return fail(st.error());
    out.push_back(now);
    for (const auto& [above, places] : order[i]->parents) {
      const std::size_t j = at.at(above);
      added[j] = capped(added[j] + capped(places * added[i]));
      depth[j] = std::max(depth[j], now.depth + 1);
    }
  }
  return out;
}

// After one place of `child` left `parent`: the figures of `parent` and of every entry above it.
// A depth is worked out again from the children only where the deepest child may have gone.
void refigure_without(MenuNode& parent, const MenuNode& child) {
  // The walk needs the link already cut and the child gone from parent.children, because depths
  // are recomputed from what is left there.
  const auto order = from_and_above(parent);
  const auto at = positions(order);
  std::vector<std::uint64_t> less(order.size(), 0);
  std::vector<char> recheck(order.size(), 0);
  less[0] = 1 + child.shown;
  // Only a child on the deepest level can lower the depth; with parent.depth 3, losing a child of
  // depth 1 changes nothing.
  recheck[0] = child.depth + 1 == parent.depth;
  for (std::size_t i = 0; i < order.size(); ++i) {
    MenuNode& node = *order[i];
    node.shown -= less[i];
    const std::uint32_t before = node.depth;
    if (recheck[i]) {
      // Its children among these are refigured already.
      std::uint32_t depth = 0;
      for (const auto& c : node.children) depth = std::max(depth, c->depth + 1);
      node.depth = depth;
    }
    for (const auto& [above, places] : node.parents) {
      const std::size_t j = at.at(above);
      less[j] += places * less[i];
      // The parent comes later in the order, so its depth is still the old one here. If this entry
      // did not get shallower, or was not among the parent's deepest, the parent needs no recount
      // on its account.
      if (node.depth < before && above->depth == before + 1) recheck[j] = 1;
    }
  }
}

}  // namespace

MenuKind MenuItem::kind() const { return node_->kind; }
const std::string& MenuItem::id() const { return node_->id; }
const std::string& MenuItem::text() const { return node_->text; }
bool MenuItem::enabled() const { return node_->enabled; }
bool MenuItem::checked() const { return node_->checked; }
const std::optional<std::string>& MenuItem::accelerator() const { return node_->accelerator; }
std::optional<Predefined> MenuItem::predefined() const { return node_->predefined; }
const std::optional<MenuOwner>& MenuItem::owner() const { return node_->owner; }
const RgbaImage* MenuItem::icon() const { return node_->icon.get(); }
std::uint64_t MenuItem::shown() const { return node_->shown; }
std::uint32_t MenuItem::depth() const { return node_->depth; }

MenuItem::Weak MenuItem::weak() const {
  Weak w;
  w.node_ = node_;
  return w;
}

std::optional<MenuItem> MenuItem::Weak::lock() const {
  // Locking yields either a strong reference or nothing, so a released entry becomes nullopt and
  // never an empty handle.
  auto node = node_.lock();
  if (!node) return std::nullopt;
  return MenuItem(std::move(node));
}

static Status ask(const MenuItem& target, MenuNode& node, MenuOpKind kind, const MenuItem* child = nullptr,
                  std::size_t position = 0) {
  // The MenuOp refers to the caller's handles and is valid only during the call. It carries no new
  // value for the setters, and the entry still reads as before while the hook runs.
  return node.hooks ? node.hooks->menu_operation(MenuOp{kind, target, child, position}) : Status{};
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
  Recharge charge(*node_, node_->cost() - node_->text.size() + text.size());
  if (!charge.status()) return charge.status();
  // Asked after the charge succeeded, so the backend never hears of a text the budget refused. If
  // it refuses, the Recharge destructor restores the old size.
  if (auto st = ask(*this, *node_, MenuOpKind::SetText); !st) return st;
  node_->text = std::move(text);
  charge.keep();
  return {};
}

Status MenuItem::set_accelerator(std::optional<std::string> accelerator) const {
  const auto size = [](const std::optional<std::string>& a) { return a ? a->size() : 0; };
  Recharge charge(*node_, node_->cost() - size(node_->accelerator) + size(accelerator));
  if (!charge.status()) return charge.status();
  if (auto st = ask(*this, *node_, MenuOpKind::SetAccelerator); !st) return st;
  node_->accelerator = std::move(accelerator);
  charge.keep();
  return {};
}

Status MenuItem::set_icon(std::optional<RgbaImage> icon) const {
  if (node_->kind != MenuKind::Item) return fail("menu item cannot carry an icon: only plain items can");
  // Scaling comes before the charge, so the page pays for the pixels that are kept and not for
  // those it passed in.
  if (icon && (icon->width > kMenuIconSide || icon->height > kMenuIconSide)) icon = fit_within(*icon, kMenuIconSide);
  const auto size = [](const RgbaImage* i) { return i ? i->pixels.size() : 0; };
  Recharge charge(*node_, node_->cost() - size(node_->icon.get()) + size(icon ? &*icon : nullptr));
  if (!charge.status()) return charge.status();
  if (auto st = ask(*this, *node_, MenuOpKind::SetIcon); !st) return st;
  // Replacing the picture drops this entry's hold on the old one, so a pointer obtained from
  // icon() must not be kept across this call.
  node_->icon = icon ? std::make_shared<const RgbaImage>(std::move(*icon)) : nullptr;
  charge.keep();
  return {};
}

Result<std::vector<MenuItem>> MenuItem::items() const {
  if (!is_container()) return fail("menu item has no children");
  std::vector<MenuItem> out;
  out.reserve(node_->children.size());
  // The result is a snapshot of handles: later changes to the menu do not show in it, and it keeps
  // the children alive.
  for (const auto& c : node_->children) out.push_back(MenuItem(c));
  return out;
}

static Status check_child(const MenuNode& parent, const MenuNode& child) {
  if (parent.kind != MenuKind::Menu && parent.kind != MenuKind::Submenu) return fail("menu item has no children");
  if (child.kind == MenuKind::Menu) return fail("a menu cannot be an entry of another menu: make it a submenu");
  return {};
}

Status MenuItem::append(const MenuItem& child) const {
  return place(child, node_->children.size(), MenuOpKind::Append);
}

Status MenuItem::insert(const MenuItem& child, std::size_t position) const {
  // Clamped before the hook is asked, so the backend sees the index really used: position 9 among
  // 3 children becomes 3.
  return place(child, std::min(position, node_->children.size()), MenuOpKind::Insert);
}

// Everything that can refuse comes first: kinds, loops and bounds, budget, then the backend. The
// links and figures are changed only after that. The same child may be placed again, which just
// adds a slot and a count.
Status MenuItem::place(const MenuItem& child, std::size_t position, MenuOpKind op) const {
  if (auto st = check_child(*node_, *child.node_); !st) return st;
  auto figures = figures_with(*node_, *child.node_);
  if (!figures) return fail(figures.error());
  Recharge charge(*node_, node_->cost() + kPlaceCost);
  if (!charge.status()) return charge.status();
  if (auto st = ask(*this, *node_, op, &child, position); !st) return st;
  node_->children.insert(node_->children.begin() + static_cast<std::ptrdiff_t>(position), child.node_);
  ++child.node_->parents[node_.get()];
  for (const auto& f : *figures) {
    f.node->shown = f.shown;
    f.node->depth = f.depth;
  }
  charge.keep();
  return {};
}

Status MenuItem::remove(const MenuItem& child) const {
  if (!is_container()) return fail("menu item has no children");
  // Takes the first place only: a child at 0 and 2 loses the one at 0. The op given to the hook
  // names the child but leaves position at its default.
  auto it = std::ranges::find(node_->children, child.node_);
  if (it == node_->children.end()) return fail("menu item is not a child of this menu");
  if (auto st = ask(*this, *node_, MenuOpKind::Remove, &child); !st) return st;
  // The slot goes first, then the child's count, then the figures, since refigure_without reads
  // both sides of the link. The caller's handle keeps the child alive meanwhile.
  node_->children.erase(it);
  child.node_->lose_parent(node_.get());
  refigure_without(*node_, *child.node_);
  (void)node_->charge.resize(node_->cost());  // smaller: cannot fail
  return {};
}

std::optional<MenuItem> MenuItem::find(std::string_view id) const {
  // Depth first, children in order; an entry met again was searched the first time.
  std::unordered_set<const MenuNode*> seen;
  std::vector<const std::shared_ptr<MenuNode>*> next;
  auto push_children = [&](const MenuNode& node) {
    // Pushed in reverse so that the first child is popped first. The stack points into the
    // children vectors, so the tree must not change during the search.
    for (auto c = node.children.rbegin(); c != node.children.rend(); ++c) next.push_back(&*c);
  };
  push_children(*node_);
  while (!next.empty()) {
    const std::shared_ptr<MenuNode>& node = *next.back();
    next.pop_back();
    if (!seen.insert(node.get()).second) continue;
    // Entries without an id never match, whatever is asked for. The entry the search started from
    // is not tested either.
    if (!node->id.empty() && node->id == id) return MenuItem(node);
    push_children(*node);
  }
  return std::nullopt;
}

Result<MenuItem> Menus::make(MenuNode&& node, std::vector<MenuItem> children) const {
  auto made = std::make_shared<MenuNode>(std::move(node));
  made->hooks = hooks_;
  made->owner = owner_;
  for (const auto& c : children) {
    // A new entry has no parents, so no loop is possible and no walk upward is needed. Two plain
    // items and a submenu showing 2 entries at depth 1 give shown 1 + 1 + 3 = 5 and depth 2.
    made->shown = capped(made->shown + 1 + c.node_->shown);
    made->depth = std::max(made->depth, c.node_->depth + 1);
  }
  if (auto st = check_bounds(made->shown, made->depth); !st) return fail(st.error());
  // With the room reserved, push_back cannot fail after a parent count was raised, so no child is
  // left naming a parent that does not hold it.
  made->children.reserve(children.size());
  for (auto& c : children) {
    ++c.node_->parents[made.get()];
    made->children.push_back(std::move(c.node_));
  }
  if (owner_ && owner_->budget) {
    // Taken after the children are in, because cost includes a share for each slot.
    auto charge = Charge::take(owner_->budget, made->cost());
    if (!charge) return fail(charge.error());
    made->charge = std::move(*charge);
  }
  MenuItem item(std::move(made));
  // The hook sees the finished entry, children included. On refusal the handle goes out of scope,
  // and once no one else holds the entry its destructor unlinks the children.
  if (auto st = hooks_->menu_operation({MenuOpKind::Create, item}); !st) return fail(st.error());
  return item;
}

// Ids are not compared here, so two entries may share one; find returns the first in depth-first
// order.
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
  n.text = std::move(text).value_or("");
  return make(std::move(n));
}

Result<MenuItem> Menus::separator() const {
  MenuNode n;
  // No id is set, so find never returns a separator, yet it counts as one entry in its parent's
  // shown figure.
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
  return make(std::move(n), std::move(children));
}

Result<Menu> Menus::menu(std::vector<MenuItem> children) const {
  MenuNode n;
  // This kind marks a root: append and insert refuse it as a child.
  n.kind = MenuKind::Menu;
  return make(std::move(n), std::move(children));
}

}  // namespace zuvo::runtime
