// The application menu bar: one table, read top to bottom, left to right.
#include <array>
#include <span>

#include "app_menus/ids.hpp"
#include "app_menus/menus.hpp"

namespace zuvo::app_menus {
namespace {

using runtime::MenuItem;
using runtime::Menus;
using runtime::Predefined;

// The kind decides which Menus call make() issues and which Entry fields it reads: Item uses all
// but `standard`, Standard uses `standard` and `label`, Submenu uses `id` and `label`, and
// Separator uses none.
enum class Kind { Item, Standard, Separator, Submenu };

struct Entry {
  Kind kind;
  std::string_view id;
  std::string_view label;  // empty for a standard entry: the system's own label
  std::string_view accelerator;
  // Read by make() for Kind::Standard alone; for the other kinds About is mere filler and has no
  // effect.
  Predefined standard = Predefined::About;
  bool enabled = true;
};

constexpr Entry item(std::string_view id, std::string_view label, std::string_view accelerator = {}) {
  return {Kind::Item, id, label, accelerator};
}
// Predefined::About is passed only because the aggregate is filled by position and `enabled` comes
// after `standard`.
constexpr Entry disabled_item(std::string_view id, std::string_view label, std::string_view accelerator) {
  return {Kind::Item, id, label, accelerator, Predefined::About, false};
}
constexpr Entry standard(Predefined which, std::string_view label = {}) {
  return {Kind::Standard, {}, label, {}, which};
}
constexpr Entry separator() { return {Kind::Separator, {}, {}, {}}; }
constexpr Entry submenu(std::string_view id, std::string_view label) { return {Kind::Submenu, id, label, {}}; }

constexpr std::array kApplication{
    standard(Predefined::About, "About Zuvo"),
    item(ids::kCheckUpdates, "Check for Updates\u2026"),
    item(ids::kSettings, "Settings\u2026", "CmdOrCtrl+,"),
    separator(),
    item(ids::kViewProfile, "View Profile\u2026"),
    item(ids::kSwitchCompany, "Switch Company\u2026"),
    item(ids::kSignOut, "Sign Out"),
    separator(),
    standard(Predefined::Services),
    separator(),
    standard(Predefined::Hide),
    standard(Predefined::HideOthers),
    separator(),
    standard(Predefined::Quit, "Quit Zuvo"),
};

constexpr std::array kFile{
    item(ids::kNewChat, "New Chat", "CmdOrCtrl+N"),
    // Only administrators may create brand profiles; the first state push decides.
    disabled_item(ids::kNewBrandProfile, "New Brand Profile", "CmdOrCtrl+Shift+N"),
    item(ids::kNewBrandAsset, "New Brand Asset"),
    separator(),
    item(ids::kNewCompany, "New Company", "CmdOrCtrl+Alt+N"),
    separator(),
    standard(Predefined::CloseWindow),
};

constexpr std::array kEdit{
    standard(Predefined::Undo), standard(Predefined::Redo), separator(),      standard(Predefined::Cut),
    standard(Predefined::Copy), standard(Predefined::Paste), standard(Predefined::SelectAll),
};

constexpr std::array kView{
    item(ids::kBrandHub, "Brand Hub", "CmdOrCtrl+1"),
    item(ids::kChat, "Chat", "CmdOrCtrl+2"),
    item(ids::kAnalyse, "Analyse", "CmdOrCtrl+3"),
    separator(),
    submenu(ids::kSwitchBrand, "Switch Brand"),  // filled by each state push
    item(ids::kToggleSidebar, "Toggle Sidebar", "CmdOrCtrl+Alt+S"),
    item(ids::kShowCompanion, "Show/Hide Companion"),
};

constexpr std::array kWindow{
    standard(Predefined::Minimize),
    standard(Predefined::Zoom),
    separator(),
    standard(Predefined::BringAllToFront),
};

constexpr std::array kHelp{
    item(ids::kHelp, "Zuvo Help"),
    item(ids::kContactSupport, "Contact Support"),
    item(ids::kSendFeedback, "Send Feedback"),
};

// Each section's array has its own length and so its own type; viewing them through a span lets
// one table hold them all. The arrays are constexpr at namespace scope, so the views stay valid
// for the whole run.
struct Section {
  std::string_view title;
  std::span<const Entry> entries;
};

// The system shows the first submenu as the application menu, whatever its title.
constexpr std::array kSections{
    Section{"Zuvo", kApplication}, Section{"File", kFile},     Section{"Edit", kEdit},
    Section{"View", kView},        Section{"Window", kWindow}, Section{"Help", kHelp},
};

// Turns the tables' convention, where empty means not given, into an absent value. New Chat passes
// "CmdOrCtrl+N" on, while New Brand Asset, whose accelerator is empty, passes nullopt rather than
// an empty string.
std::optional<std::string> optional_text(std::string_view text) {
  if (text.empty()) return std::nullopt;
  return std::string(text);
}

// Makes one entry and places it nowhere; build_app_menu collects the results. The views are copied
// into strings for each call. A submenu starts with no children, so Switch Brand is empty until
// update_menu_state fills it.
Result<MenuItem> make(const Menus& menus, const Entry& e) {
  switch (e.kind) {
    case Kind::Item:
      return menus.item(std::string(e.id), std::string(e.label), e.enabled, optional_text(e.accelerator));
    case Kind::Standard:
      return menus.predefined(e.standard, optional_text(e.label));
    case Kind::Separator:
      return menus.separator();
    case Kind::Submenu:
      return menus.submenu(std::string(e.id), std::string(e.label), true, {});
  }
  // Reached only by a value outside the enumerators, since each case above returns.
  return fail("unknown menu entry kind");
}

}  // namespace

// Builds from the leaves up: the entries of a section, then the submenu that takes them over, then
// the bar that takes over the submenus. The first error is returned as it came, so the caller gets
// a complete bar or none.
Result<Menu> build_app_menu(App& app) {
  const Menus menus = app.menus();
  // Whatever was made before a failure is released with these vectors.
  std::vector<MenuItem> top;
  for (const Section& section : kSections) {
    std::vector<MenuItem> children;
    for (const Entry& entry : section.entries) {
      auto made = make(menus, entry);
      if (!made) return fail(made.error());
      children.push_back(std::move(*made));
    }
    // Sections get no id because nothing looks them up. Entries that a later state push must find,
    // such as Switch Brand, carry theirs from the table.
    auto sub = menus.submenu(std::nullopt, std::string(section.title), true, std::move(children));
    if (!sub) return fail(sub.error());
    top.push_back(std::move(*sub));
  }
  return menus.menu(std::move(top));
}

}  // namespace zuvo::app_menus
