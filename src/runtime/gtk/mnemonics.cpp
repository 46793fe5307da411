/*
 * Picks a distinct access key for each title in turn, so earlier titles have first choice.
 */
#include "runtime/gtk/mnemonics.hpp"

#include <cctype>
#include <set>

namespace zuvo::runtime::gtk {

std::vector<std::string> mnemonic_labels(const std::vector<std::string>& titles) {
  std::set<char> taken;
  std::vector<std::string> labels;
  for (const auto& title : titles) {
    // Only ASCII letters and digits: a byte of a multi-byte character cannot carry the mark.
    std::size_t chosen = std::string::npos;
    for (std::size_t i = 0; i < title.size() && chosen == std::string::npos; ++i) {
      const auto c = static_cast<unsigned char>(title[i]);
      // "File" takes f, "Format" then gets o and becomes "F_ormat", and a later "F" finds nothing
      // free.
      if (c < 0x80 && std::isalnum(c) && !taken.contains(char(std::tolower(c)))) chosen = i;
    }
    if (chosen != std::string::npos) taken.insert(char(std::tolower(static_cast<unsigned char>(title[chosen]))));
    std::string label;
    for (std::size_t i = 0; i < title.size(); ++i) {
      // With no letter chosen, i never equals npos and no mark is added. The title "a_b" becomes
      // "_a__b".
      if (i == chosen) label += '_';
      label += title[i];
      if (title[i] == '_') label += '_';
    }
    labels.push_back(std::move(label));
  }
  return labels;
}

}  // namespace zuvo::runtime::gtk
