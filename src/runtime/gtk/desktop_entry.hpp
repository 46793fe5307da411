#pragma once
// The application's one desktop entry: what launchers list (name, icon, category, the window class
// that groups its windows under it) and what routes the application's links to it.
#include <string>
#include <vector>

namespace zuvo::runtime::gtk {

struct LauncherEntry {
  std::string name;
  std::string comment;
  std::string executable;  // quoted here as desktop entries require
  std::string icon;        // an icon theme name
  std::string wm_class;
  std::vector<std::string> schemes;
};

std::string launcher_entry(const LauncherEntry& entry);

}  // namespace zuvo::runtime::gtk
