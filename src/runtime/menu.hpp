#pragma once
// The menu model: plain items, check items, predefined (system) items, separators and submenus in a
// tree that the backend renders. Entries are shared handles that are never empty (a moved-from handle
// may only be assigned to or destroyed); an entry that nothing refers to any more is released. The
// model belongs to the UI thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/image.hpp"
#include "runtime/result.hpp"

namespace zuvo::runtime {

enum class MenuKind { Menu, Item, Check, Predefined, Separator, Submenu };

enum class Predefined {
  About, Services, Hide, HideOthers, Quit, Undo, Redo, Cut, Copy, Paste, SelectAll,
  CloseWindow, Minimize, Zoom, BringAllToFront,
};
std::string_view predefined_name(Predefined p);

class MenuHooks;
struct MenuNode;  // the entry itself, private to the model
class MenuItem;

// What changes in a menu; backends record it, apply it to their widgets, or refuse it.
enum class MenuOpKind { Create, SetEnabled, SetChecked, SetText, SetAccelerator, SetIcon, Append, Insert, Remove };
struct MenuOp;

// Who made an entry besides the application: a page, by its webview, and the channel its
// activations go to (none: the page hears nothing of them). Such entries never reach the
// application's menu listeners, whatever their id.
struct MenuOwner {
  std::string webview;
  std::optional<std::uint64_t> channel;
};

class MenuItem {
 public:
  MenuKind kind() const;
  const std::string& id() const;
  const std::string& text() const;
  bool enabled() const;
  bool checked() const;
  const std::optional<std::string>& accelerator() const;
  std::optional<Predefined> predefined() const;
  const std::optional<MenuOwner>& owner() const;
  // The picture drawn beside a plain item's text, if it has one.
  const RgbaImage* icon() const;
  bool is_container() const { return kind() == MenuKind::Menu || kind() == MenuKind::Submenu; }

  Status set_enabled(bool enabled) const;
  Status set_checked(bool checked) const;
  Status set_text(std::string text) const;
  Status set_accelerator(std::optional<std::string> accelerator) const;
  // Plain items only.
  Status set_icon(std::optional<RgbaImage> icon) const;

  // Children of a menu or submenu; an error for other kinds.
  Result<std::vector<MenuItem>> items() const;
  Status append(const MenuItem& child) const;
  // At `position` among the children (the end when past it).
  Status insert(const MenuItem& child, std::size_t position) const;
  Status remove(const MenuItem& child) const;
  // Depth-first search of this entry's descendants.
  std::optional<MenuItem> find(std::string_view id) const;

  // Two handles are equal when they are the same entry.
  bool operator==(const MenuItem& other) const { return node_ == other.node_; }

  // A reference that does not keep the entry alive, for whoever must notice its release.
  class Weak {
   public:
    std::optional<MenuItem> lock() const;
    bool expired() const { return node_.expired(); }

   private:
    friend class MenuItem;
    std::weak_ptr<MenuNode> node_;
  };
  Weak weak() const;

 private:
  friend class Menus;
  friend struct MenuNode;
  explicit MenuItem(std::shared_ptr<MenuNode> node) : node_(std::move(node)) {}
  std::shared_ptr<MenuNode> node_;
};

using Menu = MenuItem;  // an entry of kind Menu: the root of a menu bar or a tray menu

struct MenuOp {
  MenuOpKind kind;
  const MenuItem& target;
  const MenuItem* child = nullptr;  // Append / Insert / Remove
  std::size_t position = 0;         // Insert
};

// Creates entries. Every creation can fail (the backend decides), as it can on real toolkits.
class Menus {
 public:
  explicit Menus(MenuHooks& hooks) : hooks_(&hooks) {}
  // The same, for entries a page makes: each carries `owner`.
  Menus(MenuHooks& hooks, MenuOwner owner) : hooks_(&hooks), owner_(std::move(owner)) {}

  Result<MenuItem> item(std::string id, std::string text, bool enabled,
                        std::optional<std::string> accelerator = std::nullopt) const;
  Result<MenuItem> check_item(std::string id, std::string text, bool enabled, bool checked,
                              std::optional<std::string> accelerator = std::nullopt) const;
  Result<MenuItem> predefined(Predefined which, std::optional<std::string> text = std::nullopt) const;
  Result<MenuItem> separator() const;
  Result<MenuItem> submenu(std::optional<std::string> id, std::string text, bool enabled,
                           std::vector<MenuItem> children) const;
  Result<Menu> menu(std::vector<MenuItem> children) const;

 private:
  Result<MenuItem> make(MenuNode&& node) const;
  static std::vector<std::shared_ptr<MenuNode>> nodes_of(std::vector<MenuItem>&& children);
  MenuHooks* hooks_;
  std::optional<MenuOwner> owner_;
};

class MenuHooks {
 public:
  virtual ~MenuHooks() = default;
  // Asked before a change is applied; an error stops the change and is the operation's result.
  virtual Status menu_operation(const MenuOp& op) = 0;
};

}  // namespace zuvo::runtime
