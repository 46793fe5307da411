#pragma once
// Which drawn menus a change of the model reaches. Changes are gathered by entry until the next
// redraw; a drawn menu (a view) is redrawn only when it shows an entry that changed, so that a
// change to one menu leaves every other as it is (an open tray menu stays open).
#include <unordered_set>

#include "runtime/menu/model.hpp"

namespace zuvo::runtime::gtk {

// What a view needs: nothing, its widgets' states copied from the model, or drawing anew.
enum class Redraw { None, Sync, Render };

// The identities (MenuItem::identity) of the entries a view shows, its root included.
using ShownEntries = std::unordered_set<const void*>;

class MenuChanges {
 public:
  void add(const MenuOp& op);
  bool empty() const { return render_.empty() && sync_.empty(); }
  Redraw redraw(const ShownEntries& shown) const;

 private:
  // Children, shortcuts and pictures are drawn once: an entry whose change is one of these is drawn
  // again. An identity may outlive its entry and come back for a new one: that costs a redraw, no more.
  ShownEntries render_;
  ShownEntries sync_;  // enabled, checked, a plain text
};

}  // namespace zuvo::runtime::gtk
