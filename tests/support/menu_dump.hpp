/*
 * Walks a menu tree depth first and appends one string per visible entry to a shared vector, so
 * parents come before their children. dump starts the walk with no indent, while ops works on a
 * flat log and keeps the order of the matches.
 */
#pragma once
// A menu tree as lines a test can compare with a table: one entry a line, children indented.
#include <string>
#include <vector>

#include "runtime/menu/model.hpp"

namespace zuvo::testing {

inline void dump_into(const runtime::MenuItem& entry, const std::string& indent, std::vector<std::string>& out) {
  using runtime::MenuKind;
  std::string line = indent;
  switch (entry.kind()) {
    // A Menu adds no line and passes its own indent on, so the entries of a dumped menu bar start
    // at column 0.
    case MenuKind::Menu: break;
    case MenuKind::Item: line += "item " + entry.id() + " \"" + entry.text() + "\""; break;
    case MenuKind::Check:
      line += "check " + entry.id() + " \"" + entry.text() + "\"" + (entry.checked() ? " checked" : "");
      break;
    case MenuKind::Predefined:
      line += "standard " + std::string(runtime::predefined_name(*entry.predefined()));
      if (!entry.text().empty()) line += " \"" + entry.text() + "\"";
      break;
    case MenuKind::Separator: line += "---"; break;
    case MenuKind::Submenu:
      // The id is left out when empty: submenu "File" without one, submenu file "File" with one.
      line += "submenu " + (entry.id().empty() ? std::string() : entry.id() + " ") + "\"" + entry.text() + "\"";
      break;
  }
  if (entry.accelerator()) line += " [" + *entry.accelerator() + "]";
  // Predefined entries and separators are never marked disabled, so a table must not expect the
  // word on them.
  const bool has_enabled_flag = entry.kind() == MenuKind::Item || entry.kind() == MenuKind::Check ||
                                entry.kind() == MenuKind::Submenu;
  if (has_enabled_flag && !entry.enabled()) line += " disabled";
  if (entry.kind() != MenuKind::Menu) out.push_back(line);
  if (auto children = entry.items())
    for (const auto& child : *children)
      dump_into(child, entry.kind() == MenuKind::Menu ? indent : indent + "  ", out);
}

inline std::vector<std::string> dump(const runtime::MenuItem& menu) {
  std::vector<std::string> out;
  dump_into(menu, "", out);
  return out;
}

// Operations of one kind from the backend's log, e.g. every "menu.create:".
inline std::vector<std::string> ops(const std::vector<std::string>& log, std::string_view prefix) {
  std::vector<std::string> out;
  for (const auto& op : log)
    if (op.starts_with(prefix)) out.push_back(op);
  return out;
}

}  // namespace zuvo::testing
