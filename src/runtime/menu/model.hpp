#pragma once
// The menu model: plain items, check items, predefined (system) items, separators and submenus that
// the backend renders. Entries are shared handles that are never empty (a moved-from handle may only
// be assigned to or destroyed); an entry that nothing refers to any more is released. The model
// belongs to the UI thread.
//
// An entry may have several places: in several menus, or twice in one. Each entry knows its
// parents and keeps two figures of what it shows below it (the entries, each counted as often as
// it appears, and the levels), so that a change is checked against every menu it reaches by
// visiting each entry above the change once, and the bounds below hold for every entry at all
// times. Walks of the model therefore never go deeper than kMaxMenuDepth, and the searches visit
// each entry once.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/image.hpp"
#include "runtime/resources.hpp"
#include "base/result.hpp"

namespace zuvo::runtime {

// Levels of entries below any entry. GTK cascades each level to the side of the one before: 16
// levels of 200-pixel menus are wider than most screens, and drawing or releasing them takes a few
// stack frames a level, far below any thread's stack.
inline constexpr std::uint32_t kMaxMenuDepth = 16;
// Entries any entry shows below it, each counted as often as it appears. A view draws a widget for
// each: 4096 is already a hundred screens of menu, and is drawn in a moment.
inline constexpr std::uint64_t kMaxMenuShown = 4096;
inline constexpr std::string_view kMenuTooDeep = "a menu may nest entries at most {} levels deep";
inline constexpr std::string_view kMenuTooLarge = "a menu may show at most {} entries, each counted as often as it appears";
inline constexpr std::string_view kMenuHoldsItself = "a submenu cannot hold itself";
// Pictures beside menu items are drawn 16 logical pixels high; 64 covers a scale factor of 4.
inline constexpr std::uint32_t kMenuIconSide = 64;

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
  // What the page's entries take from: their texts, pictures and places in menus.
  std::shared_ptr<PageBudget> budget;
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
  // Plain items only. A larger picture is scaled down to kMenuIconSide.
  Status set_icon(std::optional<RgbaImage> icon) const;

  // Children of a menu or submenu; an error for other kinds.
  Result<std::vector<MenuItem>> items() const;
  Status append(const MenuItem& child) const;
  // At `position` among the children (the end when past it).
  Status insert(const MenuItem& child, std::size_t position) const;
  Status remove(const MenuItem& child) const;
  // Depth-first search of this entry's descendants, each visited once.
  std::optional<MenuItem> find(std::string_view id) const;
  // Entries shown below this one, each counted as often as it appears; and their levels.
  std::uint64_t shown() const;
  std::uint32_t depth() const;

  // Two handles are equal when they are the same entry; the identity tells entries apart in
  // hashed sets while the entry lives.
  bool operator==(const MenuItem& other) const { return node_ == other.node_; }
  const void* identity() const { return node_.get(); }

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
  Status place(const MenuItem& child, std::size_t position, MenuOpKind op) const;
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
  Result<MenuItem> make(MenuNode&& node, std::vector<MenuItem> children = {}) const;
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
