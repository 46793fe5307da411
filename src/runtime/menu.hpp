#pragma once
// The menu model: plain items, check items, predefined (system) items, separators and submenus in a
// tree that the backend renders. Entries are shared handles; an entry that nothing refers to any
// more is released. The model belongs to the UI thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/result.hpp"

namespace zuvo::runtime {

enum class MenuKind { Menu, Item, Check, Predefined, Separator, Submenu };

enum class Predefined {
  About, Services, Hide, HideOthers, Quit, Undo, Redo, Cut, Copy, Paste, SelectAll,
  CloseWindow, Minimize, Zoom, BringAllToFront,
};
std::string_view predefined_name(Predefined p);

class MenuHooks;
struct MenuNode;

// What changes in a menu; backends record it, apply it to their widgets, or refuse it.
enum class MenuOpKind { Create, SetEnabled, SetChecked, SetText, Append, Remove };
struct MenuOp {
  MenuOpKind kind;
  const MenuNode* target;
  const MenuNode* child = nullptr;  // Append / Remove
};

class MenuItem {
 public:
  MenuItem() = default;

  MenuKind kind() const;
  const std::string& id() const;
  const std::string& text() const;
  bool enabled() const;
  bool checked() const;
  const std::optional<std::string>& accelerator() const;
  std::optional<Predefined> predefined() const;
  bool is_container() const { return kind() == MenuKind::Menu || kind() == MenuKind::Submenu; }

  Status set_enabled(bool enabled) const;
  Status set_checked(bool checked) const;
  Status set_text(std::string text) const;

  // Children of a menu or submenu; an error for other kinds.
  Result<std::vector<MenuItem>> items() const;
  Status append(const MenuItem& child) const;
  Status remove(const MenuItem& child) const;
  // Depth-first search of this entry's descendants.
  std::optional<MenuItem> find(std::string_view id) const;

  explicit operator bool() const { return node_ != nullptr; }
  bool operator==(const MenuItem& other) const { return node_ == other.node_; }
  const MenuNode* node() const { return node_.get(); }

 private:
  friend class Menus;
  friend struct MenuNode;
  explicit MenuItem(std::shared_ptr<MenuNode> node) : node_(std::move(node)) {}
  std::shared_ptr<MenuNode> node_;
};

using Menu = MenuItem;  // an entry of kind Menu: the root of a menu bar or a tray menu

// Creates entries. Every creation can fail (the backend decides), as it can on real toolkits.
class Menus {
 public:
  explicit Menus(MenuHooks& hooks) : hooks_(&hooks) {}

  Result<MenuItem> item(std::string id, std::string text, bool enabled,
                        std::optional<std::string> accelerator = std::nullopt) const;
  Result<MenuItem> check_item(std::string id, std::string text, bool enabled, bool checked,
                              std::optional<std::string> accelerator = std::nullopt) const;
  Result<MenuItem> predefined(Predefined which, std::optional<std::string> text = std::nullopt) const;
  Result<MenuItem> separator() const;
  Result<MenuItem> submenu(std::optional<std::string> id, std::string text, bool enabled,
                           const std::vector<MenuItem>& children) const;
  Result<Menu> menu(const std::vector<MenuItem>& children) const;

  // Entries alive right now, in every menu and held anywhere; shows what a failed build released.
  static std::int64_t live_entries();

 private:
  Result<MenuItem> make(MenuNode node, const std::vector<MenuItem>& children) const;
  MenuHooks* hooks_;
};

class MenuHooks {
 public:
  virtual ~MenuHooks() = default;
  // Asked before a change is applied; an error stops the change and is the operation's result.
  virtual Status menu_operation(const MenuOp& op) = 0;
};

struct MenuNode {
  MenuKind kind = MenuKind::Item;
  std::string id;
  std::string text;
  bool enabled = true;
  bool checked = false;
  std::optional<std::string> accelerator;
  std::optional<Predefined> predefined;
  std::vector<std::shared_ptr<MenuNode>> children;
  MenuHooks* hooks = nullptr;

  MenuNode();
  MenuNode(const MenuNode& other);
  MenuNode& operator=(const MenuNode&) = delete;
  ~MenuNode();
};

}  // namespace zuvo::runtime
