#include "runtime/gtk/menu_changes.hpp"

#include <utility>

namespace zuvo::runtime::gtk {
namespace {

bool any_shown(const ShownEntries& changed, const ShownEntries& shown) {
  const ShownEntries* fewer = &changed;
  const ShownEntries* more = &shown;
  if (fewer->size() > more->size()) std::swap(fewer, more);
  for (const void* entry : *fewer)
    if (more->contains(entry)) return true;
  return false;
}

}  // namespace

void MenuChanges::add(const MenuOp& op) {
  switch (op.kind) {
    case MenuOpKind::Create:
      return;  // nothing shows an entry that is being made
    case MenuOpKind::Append:
    case MenuOpKind::Insert:
    case MenuOpKind::Remove:
    case MenuOpKind::SetAccelerator:
    case MenuOpKind::SetIcon:
      render_.insert(op.target.identity());
      return;
    case MenuOpKind::SetText:
      // An icon item's text is a label inside a box of its own.
      (op.target.icon() ? render_ : sync_).insert(op.target.identity());
      return;
    case MenuOpKind::SetEnabled:
    case MenuOpKind::SetChecked:
      sync_.insert(op.target.identity());
      return;
  }
}

Redraw MenuChanges::redraw(const ShownEntries& shown) const {
  if (any_shown(render_, shown)) return Redraw::Render;
  if (any_shown(sync_, shown)) return Redraw::Sync;
  return Redraw::None;
}

}  // namespace zuvo::runtime::gtk
